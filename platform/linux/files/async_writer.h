#pragma once
// Writes of an unbuffered handle that the kernel carries out on its own (kernel_aio.h). WriteFile
// reserves the file's space (so a full disk fails the call itself with 112), sets the file's size to
// the end of the data, copies the data into the handle's staging ring and submits it; once the call
// has returned the kernel owns the write, and a process killed afterwards loses nothing of it. A
// write that the kernel then fails is remembered: every later WriteFile, FlushFileBuffers and
// CloseHandle of the handle fails with its error.
#include <sys/types.h>

#include <windows.h>

#include <vector>

#include "direct_file.h"
#include "kernel_aio.h"
#include "transfer_buffer.h"

namespace winhost {

class AsyncWriter {
 public:
  // How a finished write is judged: by the kernel's result, or by a stand-in of the tests that
  // fails on purpose.
  using Outcome = long (*)(long result);

  AsyncWriter(DirectFile& file, Outcome outcome);
  // Waits for every write in flight.
  ~AsyncWriter();
  AsyncWriter(const AsyncWriter&) = delete;
  AsyncWriter& operator=(const AsyncWriter&) = delete;

  // False when the kernel offers no asynchronous I/O or the ring cannot be had; the handle then
  // writes synchronously.
  bool ok() const { return aio_.ok() && ring_.data() != nullptr; }

  // Submits `length` bytes for file offset `offset`. ERROR_SUCCESS, the error of an earlier write,
  // or the error of reserving the space or of the submission.
  DWORD Write(off_t offset, const void* data, DWORD length);
  // Waits until every write in flight has landed; the error of the first that failed, if any.
  DWORD Drain();
  // Drains, and gives back the space reserved past the end of the data. Calls that change the file
  // otherwise settle it first.
  DWORD Settle();

 private:
  struct Slot {
    iocb request;
    std::size_t at;  // in the ring
    std::size_t length;
    off_t offset;
    bool inFlight;
  };

  // Where the piece of a write that starts at `at` ends (a write of `end - at` bytes is submitted
  // in pieces).
  off_t PieceEnd(off_t at, off_t end) const;
  DWORD Submit(off_t offset, const char* data, std::size_t length);
  DWORD Reserve(off_t offset, DWORD length);
  std::size_t Place(std::size_t length);
  // Whether a write in flight touches the bytes from `from` up to `to`.
  bool InFlight(off_t from, off_t to) const;
  // Judges the completions there are (waiting for one when asked), and frees the ring behind them.
  void Reap(bool wait);
  void Judge(Slot& slot, long result);

  DirectFile& file_;
  Outcome outcome_;
  TransferBuffer ring_;
  KernelAio aio_;            // after the ring, so that it is gone, and its transfers with it, before the ring
  std::vector<Slot> slots_;  // in submission order, from head_, count_ of them
  unsigned head_ = 0;
  unsigned count_ = 0;
  std::size_t tail_ = 0;  // in the ring, after the newest slot's data
  DWORD error_ = ERROR_SUCCESS;
  off_t size_ = -1;  // the file's size, the end of the queued data included; -1: to be read
  off_t reservedFrom_ = 0, reservedTo_ = 0;
  bool reserveUnsupported_ = false;
  off_t blockSize_ = 4096;  // the file system's block, at least a page
};

}  // namespace winhost
