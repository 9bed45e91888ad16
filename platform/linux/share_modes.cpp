#include "share_modes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <winhost/syserror.h>

namespace winhost::share {
namespace {

// Far beyond any file this system writes; the lock bytes never touch data.
constexpr off_t kBase = off_t(1) << 62;
constexpr DWORD kRights[] = {kRead, kWrite, kDelete};

off_t HeldByte(int index) { return kBase + index; }
off_t DeniedByte(int index) { return kBase + 3 + index; }

// True when an open other than fd's holds a lock on the byte. Unsupported locks count as free.
bool Taken(int fd, off_t byte) {
  struct flock probe{};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = byte;
  probe.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

bool Mark(int fd, off_t byte) {
  struct flock lock{};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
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
  if (DeniedBy(fd, rights)) return ERROR_SHARING_VIOLATION;
  for (int i = 0; i < 3; ++i) {
    if (!(shared & kRights[i]) && Taken(fd, HeldByte(i))) return ERROR_SHARING_VIOLATION;
  }
  for (int i = 0; i < 3; ++i) {
    if (rights & kRights[i]) Mark(fd, HeldByte(i));
    if (!(shared & kRights[i])) Mark(fd, DeniedByte(i));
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
