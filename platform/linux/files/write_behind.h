#pragma once
// The writes of an unbuffered handle that streams a file: each WriteFile reserves the file's space
// (so a full disk fails the call itself with 112) and hands the bytes to the kernel's page cache, and
// the kernel writes them to the disk behind the caller. Once the call has returned the kernel owns the
// data, and a process killed afterwards loses nothing of it. The page cache is only the way to the
// disk, as Windows keeps an unbuffered file out of its cache: every 8 MiB the stream has passed are
// sent to the disk at once, and what lies 32 MiB behind that is waited for and dropped from the
// cache, so a stream of any length holds at most about 40 MiB of it. A write that the disk then fails
// is remembered: every later WriteFile, FlushFileBuffers and CloseHandle of the handle fails with its
// error.
//
// Why not direct transfers of the caller's chunks (O_DIRECT, the kernel's asynchronous I/O): on ext4
// every direct write into space not written before turns its reserved extent into a written one when
// it lands, one journal update per 64 KiB chunk, and the disk gets the chunks as they come; written
// back from the cache, the same bytes go in requests of megabytes, a few per extent. Measured here
// on 1,000 MiB: 0.40 to 0.55 s direct, 0.30 s written back; udfimage's image of 1,000 files of 1 MiB
// took 0.48 s instead of 0.66 cold and 0.34 s instead of 0.41 warm (docs/benchmarks.md).
#include <sys/types.h>

#include <windows.h>

#include "direct_file.h"

namespace winhost {

class WriteBehind {
 public:
  // How the disk's verdict on bytes written back is judged: the byte count on success or -errno, as
  // the kernel gave it, or a stand-in of the tests that fails on purpose.
  using Outcome = long (*)(long result);
  // The kernel's verdict as it gave it.
  static long AsReported(long result) { return result; }

  // The descriptor is turned buffered for good.
  WriteBehind(DirectFile& file, Outcome outcome);
  // Waits until everything written is on the disk.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Writes `length` bytes at file offset `offset`. ERROR_SUCCESS, the error of an earlier write, or
  // the error of reserving the space or of the write itself.
  DWORD Write(off_t offset, const void* data, DWORD length);
  // Waits until every byte written so far is on the disk; the error of the first that failed, if any.
  DWORD Drain();
  // Drains, gives back the space reserved past the end of the data and drops the file's pages from
  // the cache. Calls that change the file otherwise settle it first.
  DWORD Settle();

 private:
  // Sends the bytes from `from` up to `to` to the disk and, when `wait`, waits until they are there.
  void WriteBack(off_t from, off_t to, bool wait);
  void Judge(long result);
  DWORD Reserve(off_t offset, DWORD length);

  DirectFile& file_;
  Outcome outcome_;
  DWORD error_ = ERROR_SUCCESS;
  off_t page_;
  bool streaming_ = false;  // the offsets below follow the writes since the last settle
  off_t written_ = 0;       // the end of the data written
  off_t sent_ = 0;          // sent to the disk up to here
  off_t dropped_ = 0;       // waited for and dropped from the cache up to here
  bool writeBackUnsupported_ = false;
  off_t reservedFrom_ = 0, reservedTo_ = 0;
  bool reserveUnsupported_ = false;
};

}  // namespace winhost
