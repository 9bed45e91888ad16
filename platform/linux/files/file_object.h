#pragma once
// The kernel object behind a file handle, and the file facts the file calls share.
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/handles.h>

#include <memory>
#include <mutex>
#include <string>

#include "direct_file.h"
#include "read_ahead.h"
#include "write_behind.h"

namespace winhost {

class FileObject : public KernelObject {
 public:
  enum class Kind { Disk, Directory, Pipe, Character };

  // How the handle was opened, beyond its descriptor and rights.
  struct Options {
    bool unbuffered = false;  // FILE_FLAG_NO_BUFFERING: the alignment rules apply
    bool direct = false;      // the descriptor bypasses the page cache (O_DIRECT)
    bool deleteOnClose = false;
    DWORD shareMode = 0;  // what the opener lets other opens do (share::kRead, ...)
    off_t sizeAtOpen = 0;
    bool sizeSeen = false;  // sizeAtOpen is what the opener saw before the open: reads confirm it
    bool ownPosition = false;  // a disk file opened here, not for appending: the position is kept here
  };

  FileObject(int fd, Kind kind, DWORD rights, std::string hostPath, const Options& options);
  ~FileObject() override;

  // The descriptor for another process to use (a child's standard handle): bytes written behind
  // reach the disk first, and from then on the handle writes synchronously and keeps its position in
  // the descriptor, since the other process shares the file position.
  int Descriptor() const override;
  // CloseHandle: waits for the bytes written behind; the error of a write that failed after its call
  // returned.
  DWORD FinishPending() override;
  // "<descriptor>:<rights>:<unbuffered>" (handle_inheritance.h).
  std::string InheritanceRecord() const override;

  Kind kind() const { return kind_; }
  // Rights held, as share::kRead/kWrite/kDelete bits.
  DWORD rights() const { return rights_; }
  const std::string& hostPath() const { return hostPath_; }
  bool unbuffered() const { return unbuffered_; }
  // The descriptor and its transfers, for the handle's own calls.
  DirectFile& host() { return host_; }
  int fd() const { return host_.fd(); }

  // The file position. A disk file that this process opened keeps it here, so that reads and writes
  // neither ask for it nor move it with system calls, until its descriptor is handed to another
  // process; other handles keep it in the descriptor (a pipe has none: -1 with ESPIPE). Under CallLock.
  bool KeepsPosition() const { return ownPosition_; }
  off_t Position() const;
  // False with errno when the descriptor refuses it.
  bool SetPosition(off_t position);

  // Serialises the calls on a disk file's handles, as Windows does for a file opened for synchronous
  // I/O (pipes and devices block in their calls and take none); everything below runs under it.
  std::unique_lock<std::mutex> CallLock() const;

  // An unbuffered read front to back, of a file nobody can change, that does not reach the end of
  // the file at once: the read-ahead that serves it; otherwise null.
  ReadAhead* ReadAheadFor(off_t offset, DWORD length);
  // The size of a file that nobody can change while the handle exists, or -1: reads ask for no more
  // than it holds, since a direct read past the end zero-fills the rest of the buffer first.
  off_t StableSize() const;
  // Whether the file is known to end at StableSize(); one opened by what its caller saw is known once a
  // read has found that end.
  bool EndConfirmed() const { return !endUnconfirmed_; }
  void ConfirmEnd() { endUnconfirmed_ = false; }
  // Where an unbuffered read ended; a read that starts there reads front to back.
  void ReadEnded(off_t end) { nextInOrder_ = end; }

  // An unbuffered write by position, by a handle that only writes to a file no other open may read
  // or write, once it has written a couple of chunks front to back (a file of a chunk or two is
  // written directly): the writer that streams it; otherwise null.
  WriteBehind* WriteBehindFor();
  void WroteInOrder(DWORD bytes) { writtenInOrder_ += bytes; }
  bool WritesBehind() const { return writer_ != nullptr; }
  // Waits until the bytes written behind are on the disk; the error of a write that failed after its
  // call returned, which every later drain reports again.
  DWORD DrainWrites() const;

  // How the disk's verdicts on the bytes written behind are judged (tests put a stand-in that fails
  // here).
  void JudgeWritesBy(WriteBehind::Outcome outcome) { writeOutcome_ = outcome; }

 private:
  bool MayWriteBehind() const;

  mutable DirectFile host_;
  Kind kind_;
  DWORD rights_;
  std::string hostPath_;
  bool unbuffered_;
  bool deleteOnClose_;
  DWORD shareMode_;
  off_t sizeAtOpen_;
  bool endUnconfirmed_;
  mutable bool ownPosition_;
  off_t position_ = 0;
  mutable std::mutex io_;
  std::uint64_t writtenInOrder_ = 0;
  off_t nextInOrder_ = 0;
  // Changed by Descriptor() too, which ends the writing behind for good.
  mutable std::unique_ptr<WriteBehind> writer_;
  mutable DWORD writeError_ = ERROR_SUCCESS;
  mutable bool writesSynchronously_ = false;
  WriteBehind::Outcome writeOutcome_ = WriteBehind::AsReported;
  std::unique_ptr<ReadAhead> reader_;
};

// FILETIME of a host time stamp.
FILETIME FileTimeOf(const struct timespec& ts);
struct timespec TimespecOf(const FILETIME& ft);

// Windows attributes of a host file: directory, read-only (no owner write bit), else archive.
DWORD AttributesOf(const struct stat& st);

}  // namespace winhost
