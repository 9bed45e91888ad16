#include "read_ahead.h"

#include <unistd.h>

#include <winhost/syserror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "file_object.h"

namespace winhost {
namespace {
constexpr std::size_t kWindow = 1u << 20;
}

ReadAhead::ReadAhead() : window_(kWindow) {}

DWORD ReadAhead::Read(FileObject& file, off_t offset, char* out, DWORD length, DWORD* done) {
  *done = 0;
  while (*done < length) {
    if (offset < start_ || offset >= start_ + static_cast<off_t>(held_)) {
      // Offsets here are whole sectors, except at the end of the file, where the read finds nothing.
      // Nobody can change the file, so the window is filled with no more than it holds (a direct read
      // past the end would zero the rest of the window first).
      std::size_t want = window_.size();
      if (offset < file.sizeAtOpen) want = std::min(want, WholeSectors(file.sizeAtOpen - offset));
      const ssize_t n = pread(file.fd(), window_.data(), want, offset);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL && file.direct) {
          file.FallBackToBuffered();
          continue;
        }
        held_ = 0;
        return ErrorFromErrno(errno);
      }
      start_ = offset;
      held_ = static_cast<std::size_t>(n);
      if (n == 0) break;
    }
    const std::size_t at = static_cast<std::size_t>(offset - start_);
    const std::size_t piece = std::min<std::size_t>(length - *done, held_ - at);
    std::memcpy(out + *done, window_.data() + at, piece);
    *done += static_cast<DWORD>(piece);
    offset += static_cast<off_t>(piece);
  }
  return ERROR_SUCCESS;
}

}  // namespace winhost
