#pragma once
// The host descriptor behind a file handle, and the one place where a transfer that the host file
// system refuses to do directly is done again through the page cache.
#include <sys/types.h>

#include <atomic>
#include <cstddef>

namespace winhost {

// Volume sector size of the machine's drives: FILE_FLAG_NO_BUFFERING transfers are whole sectors at
// sector-aligned offsets from sector-aligned buffers.
constexpr unsigned kSectorSize = 512;

// Bytes rounded up to whole sectors.
inline std::size_t WholeSectors(off_t bytes) {
  return static_cast<std::size_t>((bytes + kSectorSize - 1) / kSectorSize * kSectorSize);
}

class DirectFile {
 public:
  DirectFile(int fd, bool direct) : fd_(fd), direct_(direct) {}

  int fd() const { return fd_; }
  // Whether the descriptor bypasses the page cache (O_DIRECT); cleared for good when the host file
  // system refuses a direct transfer.
  bool direct() const { return direct_; }

  // One read or write of up to `length` bytes at `offset`, or at the descriptor's position when
  // `offset` is negative; retried after an interruption, and without O_DIRECT when the host file
  // system refuses a direct transfer (EINVAL). Bytes moved, or -1 with errno.
  ssize_t Read(void* buffer, std::size_t length, off_t offset);
  ssize_t Write(const void* buffer, std::size_t length, off_t offset);

  // Writes all `length` bytes at `offset`: 0, or the errno of the failure (ENOSPC for a file
  // system that takes no more).
  int WriteAll(const char* data, std::size_t length, off_t offset);

  // Turns O_DIRECT off; later transfers go through the page cache. Also for a stream written behind.
  void FallBackToBuffered();

 private:
  template <typename Transfer>
  ssize_t Retried(Transfer transfer);

  int fd_;
  std::atomic<bool> direct_;
};

}  // namespace winhost
