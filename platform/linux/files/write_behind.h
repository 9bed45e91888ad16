#pragma once
// Write-behind for an unbuffered file handle whose share mode lets no other open read or write the file.
//
// WriteFile reserves the file space at once (so a full disk still fails the call itself with 112),
// copies the data into a bounded ring and returns; a thread of the handle writes the queued data in
// large direct transfers, so the caller's next read or computation overlaps the disk's work, and the
// disk sees a few large writes instead of many small synchronous ones. A write that the thread cannot
// complete is remembered: every later WriteFile, FlushFileBuffers and CloseHandle of the handle fails
// with its error. Everything still queued is written before the handle closes and before the process
// exits normally.
#include <sys/types.h>

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "transfer_buffer.h"

namespace winhost {

class FileObject;

class WriteBehind {
 public:
  // How the thread moves data to the file: pwrite, or a stand-in of the tests that fails on purpose.
  using Transfer = ssize_t (*)(int fd, const void* data, size_t length, off_t offset);

  WriteBehind(FileObject& file, Transfer transfer);
  // Writes what is queued, then stops the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // False when the ring or the thread could not be had; the handle then writes synchronously.
  bool running() const { return thread_.joinable(); }

  // Queues `length` bytes for file offset `offset` (a queue that does not end there is written out
  // first). ERROR_SUCCESS, the error of an earlier write, or the error of reserving the space.
  DWORD Write(off_t offset, const void* data, DWORD length);

  // Waits until everything queued is in the file; the error of the first write that failed, if any.
  DWORD Drain();
  // Drains, and gives back the space reserved past the end of the data. Called by the handle's own
  // calls only.
  DWORD Settle();

 private:
  void Run();
  DWORD WriteOut(const char* data, size_t length, off_t offset);
  DWORD Reserve(off_t offset, DWORD length);
  std::size_t IndexOf(off_t offset) const;

  FileObject& file_;
  Transfer transfer_;
  TransferBuffer ring_;

  std::mutex mutex_;
  std::condition_variable queued_;   // to the thread: data queued, a drain or the end asked for
  std::condition_variable written_;  // from the thread: data written, ring space free
  off_t base_ = 0;                   // the file offset that ring byte 0 stands for (modulo the ring)
  off_t end_ = 0;                    // file offset after the last queued byte
  off_t done_ = 0;                   // queued data before this offset is written (or dropped after a failure)
  int draining_ = 0;
  bool stop_ = false;
  DWORD error_ = ERROR_SUCCESS;

  // Touched by the caller's thread only.
  off_t reservedFrom_ = 0, reservedTo_ = 0;
  bool reserveUnsupported_ = false;

  std::thread thread_;
};

}  // namespace winhost
