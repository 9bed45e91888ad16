#include "share_modes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <winhost/syserror.h>

namespace winhost::share {
namespace {

// Far beyond any file this system writes; the lock bytes never touch data. The held bytes come first,
// then the denied ones, each in the order delete, write, read: so the usual opens record one run of
// neighbours (a reader that lets others read: held read, denied delete and write), one lock call.
constexpr off_t kBase = off_t(1) << 62;
constexpr int kBytes = 6;
constexpr DWORD kRights[] = {kDelete, kWrite, kRead};

off_t HeldByte(int index) { return kBase + index; }
off_t DeniedByte(int index) { return kBase + 3 + index; }

// True when an open other than fd's holds a lock on one of `count` bytes from `first`. Unsupported
// locks count as free.
bool Taken(int fd, off_t first, off_t count = 1) {
  struct flock probe{};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = first;
  probe.l_len = count;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

void Lock(int fd, short type, off_t first, off_t count) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = first;
  lock.l_len = count;
  fcntl(fd, F_OFD_SETLK, &lock);
}

// Records the marked bytes, each run of neighbours with one lock.
void Record(int fd, const bool (&marked)[kBytes]) {
  for (int i = 0; i < kBytes;) {
    int end = i;
    while (end < kBytes && marked[end]) ++end;
    if (end > i) Lock(fd, F_RDLCK, kBase + i, end - i);
    i = end + 1;
  }
}

void Forget(int fd) { Lock(fd, F_UNLCK, kBase, kBytes); }

bool DeniedBy(int fd, DWORD rights) {
  for (int i = 0; i < 3; ++i) {
    if ((rights & kRights[i]) && Taken(fd, DeniedByte(i))) return true;
  }
  return false;
}

}  // namespace

Guard::Guard(int fd, DWORD rights) : fd_(fd) {
  bool marked[kBytes] = {};
  for (int i = 0; i < 3; ++i) marked[i] = rights & kRights[i];
  Record(fd_, marked);
  denied_ = DeniedBy(fd_, rights);
}

Guard::~Guard() { Forget(fd_); }

DWORD Acquire(int fd, DWORD rights, DWORD shared) {
  bool marked[kBytes];
  for (int i = 0; i < 3; ++i) {
    marked[i] = rights & kRights[i];
    marked[3 + i] = !(shared & kRights[i]);
  }
  Record(fd, marked);
  // Mostly nobody else has the file open: one look at all the bytes tells.
  if (!Taken(fd, kBase, kBytes)) return ERROR_SUCCESS;
  bool conflict = DeniedBy(fd, rights);
  for (int i = 0; i < 3 && !conflict; ++i) conflict = !(shared & kRights[i]) && Taken(fd, HeldByte(i));
  if (!conflict) return ERROR_SUCCESS;
  Forget(fd);
  return ERROR_SHARING_VIOLATION;
}

DWORD RemoveUnlessDenied(const std::string& host, int openFlags, int (*remove)(const char*)) {
  const int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | openFlags);
  DWORD result = ERROR_SUCCESS;
  {
    std::optional<Guard> guard;
    if (fd >= 0) guard.emplace(fd, kDelete);
    if (guard && guard->denied()) {
      result = ERROR_SHARING_VIOLATION;
    } else if (remove(host.c_str()) != 0) {
      result = ErrorFromErrno(errno);
    }
  }
  if (fd >= 0) close(fd);
  return result;
}

}  // namespace winhost::share
