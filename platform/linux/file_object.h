#pragma once
// The kernel object behind a file handle, and the file facts the file calls share.
#include <sys/stat.h>

#include <windows.h>
#include <winhost/handles.h>

#include <atomic>
#include <memory>
#include <string>

namespace winhost {

// Volume sector size of the machine's drives: FILE_FLAG_NO_BUFFERING transfers are whole sectors at
// sector-aligned offsets from sector-aligned buffers.
constexpr DWORD kSectorSize = 512;

class FileObject : public KernelObject {
 public:
  enum class Kind { Disk, Directory, Pipe, Character };

  FileObject(int fd, Kind kind, DWORD rights, std::string hostPath);
  ~FileObject() override;
  int Descriptor() const override { return fd_; }

  Kind kind() const { return kind_; }
  // Rights held, as share::kRead/kWrite/kDelete bits.
  DWORD rights() const { return rights_; }
  const std::string& hostPath() const { return hostPath_; }

  // FILE_FLAG_NO_BUFFERING: the alignment rules apply; `direct` while the host descriptor bypasses the page
  // cache (O_DIRECT), cleared for good when the host file system refuses a direct transfer.
  bool unbuffered = false;
  std::atomic<bool> direct{false};
  bool deleteOnClose = false;

  // Turns O_DIRECT off on the descriptor; later transfers go through the page cache.
  void FallBackToBuffered();

 private:
  int fd_;
  Kind kind_;
  DWORD rights_;
  std::string hostPath_;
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
