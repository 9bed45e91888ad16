#include "direct_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace winhost {

template <typename Transfer>
ssize_t DirectFile::Retried(Transfer transfer) {
  for (;;) {
    const ssize_t n = transfer();
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EINVAL && direct_) {
      FallBackToBuffered();
      continue;
    }
    return -1;
  }
}

ssize_t DirectFile::Read(void* buffer, std::size_t length, off_t offset) {
  return Retried([&] { return offset < 0 ? read(fd_, buffer, length) : pread(fd_, buffer, length, offset); });
}

ssize_t DirectFile::Write(const void* buffer, std::size_t length, off_t offset) {
  return Retried([&] { return offset < 0 ? write(fd_, buffer, length) : pwrite(fd_, buffer, length, offset); });
}

int DirectFile::WriteAll(const char* data, std::size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t n = Write(data, length, offset);
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    length -= static_cast<std::size_t>(n);
    offset += n;
  }
  return 0;
}

void DirectFile::FallBackToBuffered() {
  if (!direct_.exchange(false)) return;
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_DIRECT);
}

}  // namespace winhost
