#pragma once
// Read-ahead for an unbuffered file handle read front to back, whose file no open can write while the
// handle exists (the handle has no write right and its share mode does not allow writing).
//
// The caller's small reads (the image library reads 64 KiB at a time) are served from a window that
// one large direct read fills: a file of up to 1 MiB costs the disk one request instead of sixteen.
// The window needs no thread: on these disks a request costs far more than the copy out of the window.
#include <sys/types.h>

#include <windows.h>

#include "transfer_buffer.h"

namespace winhost {

class FileObject;

class ReadAhead {
 public:
  ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // False when the window's memory could not be had.
  bool ok() const { return window_.data() != nullptr; }
  std::size_t size() const { return window_.size(); }

  // Reads up to `length` bytes at file offset `offset` into `out`, refilling the window as it runs
  // out; fewer only at the end of the file. ERROR_SUCCESS or the read's error; *done counts the bytes
  // delivered either way.
  DWORD Read(FileObject& file, off_t offset, char* out, DWORD length, DWORD* done);

 private:
  TransferBuffer window_;
  off_t start_ = 0;       // file offset of the window's first byte
  std::size_t held_ = 0;  // bytes of the file the window holds
};

}  // namespace winhost
