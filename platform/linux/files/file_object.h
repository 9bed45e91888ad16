#pragma once
// The kernel object behind a file handle, and the file facts the file calls share.
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/handles.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "read_ahead.h"
#include "write_behind.h"

namespace winhost {

// Volume sector size of the machine's drives: FILE_FLAG_NO_BUFFERING transfers are whole sectors at
// sector-aligned offsets from sector-aligned buffers.
constexpr DWORD kSectorSize = 512;

// Bytes rounded up to whole sectors.
inline std::size_t WholeSectors(off_t bytes) {
  return static_cast<std::size_t>((bytes + kSectorSize - 1) / kSectorSize * kSectorSize);
}

class FileObject : public KernelObject {
 public:
  enum class Kind { Disk, Directory, Pipe, Character };

  FileObject(int fd, Kind kind, DWORD rights, std::string hostPath);
  ~FileObject() override;

  // The descriptor for another process to use (a child's standard handle): queued writes are finished
  // first, and from then on none are queued, since the other process shares the file position.
  int Descriptor() const override;
  // CloseHandle: finishes the queued writes; the error of a write that failed after its call returned.
  DWORD FinishPending() override;

  // The descriptor for this handle's own calls.
  int fd() const { return fd_; }
  Kind kind() const { return kind_; }
  // Rights held, as share::kRead/kWrite/kDelete bits.
  DWORD rights() const { return rights_; }
  const std::string& hostPath() const { return hostPath_; }

  // FILE_FLAG_NO_BUFFERING: the alignment rules apply; `direct` while the host descriptor bypasses the page
  // cache (O_DIRECT), cleared for good when the host file system refuses a direct transfer.
  bool unbuffered = false;
  std::atomic<bool> direct{false};
  bool deleteOnClose = false;
  // What the opener lets other opens of the file do (FILE_SHARE_* bits), and the file's size then.
  DWORD shareMode = 0;
  off_t sizeAtOpen = 0;

  // Turns O_DIRECT off on the descriptor; later transfers go through the page cache.
  void FallBackToBuffered();

  // Serialises the calls on a disk file's handles, as Windows does for a file opened for synchronous
  // I/O; every member below is used under it.
  mutable std::mutex io;

  // Unbuffered streams (read_ahead.h, write_behind.h). A handle that only writes, to a file that no
  // other open may read or write, queues its writes once it has written a couple of chunks front to
  // back; a handle that only reads, a file that no open may write, reads ahead.
  bool MayWriteBehind() const;
  bool MayReadAhead() const;
  // The write-behind, started on first use; null when the handle writes synchronously.
  WriteBehind* Writer();
  bool WritesBehind() const { return writer_ != nullptr; }
  // The read-ahead window, made on first use; null when its memory cannot be had.
  ReadAhead* Reader();
  bool HasReader() const { return reader_ != nullptr; }
  // Waits until the queued writes are in the file; the error of a write that failed after its call
  // returned, which every later drain reports again.
  DWORD DrainWrites() const;

  // Bytes written front to back by plain WriteFile calls: the write-behind starts after a few chunks,
  // so small files never start a thread.
  std::uint64_t writtenInOrder = 0;
  // Where the last plain ReadFile ended: a read that starts there reads front to back.
  off_t nextInOrder = 0;
  // How the write-behind moves data to the file (tests put a failing stand-in here).
  WriteBehind::Transfer transfer = ::pwrite;

 private:
  int fd_;
  Kind kind_;
  DWORD rights_;
  std::string hostPath_;
  // Changed by Descriptor() too, which ends the write-behind for good.
  mutable std::unique_ptr<WriteBehind> writer_;
  mutable DWORD writeError_ = ERROR_SUCCESS;
  mutable bool writesSynchronously_ = false;
  std::unique_ptr<ReadAhead> reader_;
};

// The object of a file handle inherited from the parent process: its descriptor and its rights
// (share::kRead, ...). Null when the descriptor is not open.
std::shared_ptr<FileObject> InheritedFile(int fd, DWORD rights);

// FILETIME of a host time stamp.
FILETIME FileTimeOf(const struct timespec& ts);
struct timespec TimespecOf(const FILETIME& ft);

// Windows attributes of a host file: directory, read-only (no owner write bit), else archive.
DWORD AttributesOf(const struct stat& st);

}  // namespace winhost
