/*
 * Copies file data to the caller out of two windows that swap roles: current_ picks the one being
 * read, and the other is the spare that the kernel may be filling. When an offset leaves the
 * current window, Read either switches to the spare, through Await if it is still loading, or
 * refills the current one with a blocking Fill. At most one request is in flight, and Await or
 * Discard must reap it before Prefetch submits another.
 */
#include "read_ahead.h"

#include <winhost/syserror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace winhost {
namespace {
constexpr std::size_t kWindow = 1u << 20;
}

ReadAhead::ReadAhead(DirectFile& file, off_t size) : file_(file), size_(size) {
  windows_[0].buffer = std::make_unique<TransferBuffer>(kWindow);
}

ReadAhead::~ReadAhead() {
  // A destroyed TransferBuffer may pass to another handle, so the kernel must have finished
  // writing into it.
  for (Window& window : windows_)
    if (window.loading) Discard(window);
}

std::size_t ReadAhead::WantAt(off_t start) const {
  return start < size_ ? std::min(kWindow, WholeSectors(size_ - start)) : kWindow;
}

DWORD ReadAhead::Fill(Window& window, off_t start) {
  const ssize_t n = file_.Read(window.buffer->data(), WantAt(start), start);
  if (n < 0) {
    // The failed read may have overwritten part of the buffer, so its old contents must no longer
    // match an offset.
    window.start = -1;
    return ErrorFromErrno(errno);
  }
  window.start = start;
  window.held = static_cast<std::size_t>(n);
  return ERROR_SUCCESS;
}

void ReadAhead::Prefetch(Window& window, off_t start) {
  if (!aio_) aio_ = std::make_unique<KernelAio>(1);
  if (!window.buffer) window.buffer = std::make_unique<TransferBuffer>(kWindow);
  if (!aio_->ok() || window.buffer->data() == nullptr) return;
  KernelAio::PrepareRead(&window.request, file_.fd(), window.buffer->data(), WantAt(start), start, 0);
  if (!aio_->Submit(&window.request)) return;
  // Set before the data arrives, so that Read can recognise the spare by its start while it loads.
  window.start = start;
  window.held = 0;
  window.loading = true;
}

void ReadAhead::Discard(Window& window) {
  io_event event;
  aio_->Reap(&event, 1, 1);
  window.loading = false;
  window.start = -1;
}

DWORD ReadAhead::Await(Window& window) {
  io_event event;
  window.loading = false;
  if (aio_->Reap(&event, 1, 1) != 1) return Fill(window, window.start);
  const long result = static_cast<long>(event.res);
  // A direct read that the file system refused, or one cut short, is read again here.
  if (result == -EINVAL) file_.FallBackToBuffered();
  if (result < 0 || static_cast<std::size_t>(result) < WantAt(window.start)) return Fill(window, window.start);
  window.held = static_cast<std::size_t>(result);
  return ERROR_SUCCESS;
}

DWORD ReadAhead::Read(off_t offset, char* out, DWORD length, DWORD* done) {
  *done = 0;
  // Nothing past the end, which nobody can move: no read to find it.
  while (*done < length && offset < size_) {
    Window* window = &windows_[current_];
    if (window->start < 0 || offset < window->start || offset >= window->start + static_cast<off_t>(window->held)) {
      Window& spare = windows_[1 - current_];
      if (spare.start == offset) {
        if (spare.loading) {
          if (const DWORD error = Await(spare)) return error;
        }
        current_ = 1 - current_;
      } else {
        if (spare.loading) Discard(spare);
        if (const DWORD error = Fill(*window, offset)) return error;
      }
      window = &windows_[current_];
      if (window->held == 0) break;  // the end of the file
      // A full window that does not reach the end: the kernel reads the next one meanwhile.
      const off_t following = window->start + static_cast<off_t>(window->held);
      // With 2.5 MiB, the windows at 0 and 1 MiB each start the next; the last holds 0.5 MiB and
      // starts none.
      if (window->held == kWindow && following < size_) Prefetch(windows_[1 - current_], following);
    }
    const std::size_t at = static_cast<std::size_t>(offset - window->start);
    // With 16 KiB left in the window, a 64 KiB request takes those and gets 48 KiB on the next
    // pass.
    const std::size_t piece = std::min<std::size_t>(length - *done, window->held - at);
    std::memcpy(out + *done, window->buffer->data() + at, piece);
    *done += static_cast<DWORD>(piece);
    offset += static_cast<off_t>(piece);
  }
  return ERROR_SUCCESS;
}

}  // namespace winhost
