#include "share_modes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <winhost/syserror.h>

namespace winhost::share {
namespace {

// Far beyond any file this system writes; the lock bytes never touch data. The three held bytes
// come first, then the three denied ones.
constexpr off_t kBase = off_t(1) << 62;
constexpr int kBytes = 6;
constexpr DWORD kRights[] = {kRead, kWrite, kDelete};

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

bool Mark(int fd, off_t first, off_t count) {
  struct flock lock{};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = first;
  lock.l_len = count;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool DeniedBy(int fd, DWORD rights) {
  for (int i = 0; i < 3; ++i) {
    if ((rights & kRights[i]) && Taken(fd, DeniedByte(i))) return true;
  }
  return false;
}

}  // namespace

Guard::Guard(int fd) : fd_(fd) {
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

Guard::~Guard() { flock(fd_, LOCK_UN); }

bool Guard::Denied(DWORD rights) const { return DeniedBy(fd_, rights); }

DWORD Acquire(int fd, DWORD rights, DWORD shared) {
  Guard guard(fd);
  // Mostly nobody else has the file open: one look at all the bytes tells.
  if (Taken(fd, kBase, kBytes)) {
    if (DeniedBy(fd, rights)) return ERROR_SHARING_VIOLATION;
    for (int i = 0; i < 3; ++i) {
      if (!(shared & kRights[i]) && Taken(fd, HeldByte(i))) return ERROR_SHARING_VIOLATION;
    }
  }
  // The bytes to mark, each run of neighbours with one lock.
  bool marked[kBytes];
  for (int i = 0; i < 3; ++i) {
    marked[i] = rights & kRights[i];
    marked[3 + i] = !(shared & kRights[i]);
  }
  for (int i = 0; i < kBytes;) {
    int end = i;
    while (end < kBytes && marked[end]) ++end;
    if (end > i) Mark(fd, kBase + i, end - i);
    i = end + 1;
  }
  return ERROR_SUCCESS;
}

DWORD RemoveUnlessDenied(const std::string& host, int openFlags, int (*remove)(const char*)) {
  const int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | openFlags);
  DWORD result = ERROR_SUCCESS;
  {
    std::optional<Guard> guard;
    if (fd >= 0) guard.emplace(fd);
    if (guard && guard->Denied(kDelete)) {
      result = ERROR_SHARING_VIOLATION;
    } else if (remove(host.c_str()) != 0) {
      result = ErrorFromErrno(errno);
    }
  }
  if (fd >= 0) close(fd);
  return result;
}

}  // namespace winhost::share
