#pragma once
// Read-ahead for an unbuffered file handle read front to back, whose file no open can write while the
// handle exists (the handle has no write right and its share mode does not allow writing).
//
// The caller's small reads (the image library reads 64 KiB at a time) are served from a window that
// one large direct read fills: a file of up to 1 MiB costs the disk one request instead of sixteen.
// While the caller works through a full window, the kernel already reads the next one into a second
// window (kernel_aio.h), so a long file streams without waiting between windows.
#include <sys/types.h>

#include <windows.h>

#include <memory>

#include "direct_file.h"
#include "kernel_aio.h"
#include "transfer_buffer.h"

namespace winhost {

class ReadAhead {
 public:
  // `size`: the file's size, which nobody can change while the handle exists.
  ReadAhead(DirectFile& file, off_t size);
  // Waits for a window still being read.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // False when the window's memory could not be had.
  bool ok() const { return windows_[0].buffer->data() != nullptr; }
  std::size_t size() const { return windows_[0].buffer->size(); }

  // Reads up to `length` bytes at file offset `offset` into `out`, from the windows; fewer only at
  // the end of the file. ERROR_SUCCESS or the read's error; *done counts the bytes delivered either
  // way.
  DWORD Read(off_t offset, char* out, DWORD length, DWORD* done);

 private:
  struct Window {
    std::unique_ptr<TransferBuffer> buffer;
    off_t start = -1;      // file offset of the first byte; -1: holds nothing
    std::size_t held = 0;  // bytes of the file it holds
    bool loading = false;  // the kernel is reading into it
    iocb request;
  };

  // No more than the file holds: a direct read past the end would zero the rest of the window first.
  std::size_t WantAt(off_t start) const;
  DWORD Fill(Window& window, off_t start);
  void Prefetch(Window& window, off_t start);
  // Waits for the kernel's read into the window; Discard drops what it read.
  DWORD Await(Window& window);
  void Discard(Window& window);

  DirectFile& file_;
  off_t size_;
  Window windows_[2];
  int current_ = 0;
  std::unique_ptr<KernelAio> aio_;  // made for the first prefetch
};

}  // namespace winhost
