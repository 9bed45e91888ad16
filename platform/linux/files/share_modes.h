#pragma once
// Windows share modes across the handles and processes of a machine.
//
// Every open of a file records what it does and what it denies as Linux open-file-description locks on
// reserved bytes far past any real end of file: one byte per right it holds (read, write, delete) and
// one per right it denies to others. A new open, a deletion or a replacement tests those bytes; the
// locks belong to the open file description, so they are seen by every process and vanish when the
// last descriptor of that open is closed, also when a process dies. Every party records first and tests
// after: of two opens that exclude each other, the later test sees the earlier record, so they can
// never both pass (at worst two that race both fail, as one of them would on Windows).
#include <windows.h>

#include <string>

namespace winhost::share {

// Rights and shares use the FILE_SHARE_* bit values.
constexpr DWORD kRead = FILE_SHARE_READ;
constexpr DWORD kWrite = FILE_SHARE_WRITE;
constexpr DWORD kDelete = FILE_SHARE_DELETE;

// Records an open of fd that holds `rights` and lets others have `shared`. ERROR_SUCCESS, or
// ERROR_SHARING_VIOLATION when another open denies one of the rights or holds a right this one denies.
// Files whose file system has no such locks are not tracked.
DWORD Acquire(int fd, DWORD rights, DWORD shared);

// Records `rights` on fd, a probe of the file, while a deletion or replacement checks and acts: an open
// that denies one of them meanwhile fails.
class Guard {
 public:
  Guard(int fd, DWORD rights);
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  // True when another open of the file denies one of the rights to others.
  bool denied() const { return denied_; }

 private:
  int fd_;
  bool denied_;
};

// Removes the name with `remove` (unlink, rmdir) unless another open of the file denies deleting it:
// ERROR_SUCCESS, ERROR_SHARING_VIOLATION or the error of `remove`. A file that cannot be opened to look
// is not held open by anyone who could deny it.
DWORD RemoveUnlessDenied(const std::string& host, int openFlags, int (*remove)(const char*));

}  // namespace winhost::share
