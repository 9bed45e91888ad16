#include "file_object.h"

#include <fcntl.h>
#include <unistd.h>

namespace winhost {
namespace {
constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;
}

FileObject::FileObject(int fd, Kind kind, DWORD rights, std::string hostPath)
    : fd_(fd), kind_(kind), rights_(rights), hostPath_(std::move(hostPath)) {}

FileObject::~FileObject() {
  if (deleteOnClose && !hostPath_.empty()) {
    // Only if the name still belongs to this file.
    struct stat open, named;
    if (fstat(fd_, &open) == 0 && stat(hostPath_.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
        open.st_dev == named.st_dev) {
      unlink(hostPath_.c_str());
    }
  }
  close(fd_);
}

void FileObject::FallBackToBuffered() {
  if (!direct.exchange(false)) return;
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_DIRECT);
}

FILETIME FileTimeOf(const struct timespec& ts) {
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + kUnixEpochTicks);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

struct timespec TimespecOf(const FILETIME& ft) {
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) -
      kUnixEpochTicks;
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(ticks / 10000000);
  ts.tv_nsec = static_cast<long>(ticks % 10000000) * 100;
  if (ts.tv_nsec < 0) {
    ts.tv_nsec += 1000000000;
    ts.tv_sec -= 1;
  }
  return ts;
}

DWORD AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

}  // namespace winhost
