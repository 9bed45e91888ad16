#pragma once
// Linux native asynchronous I/O (io_setup, io_submit, io_getevents) for the direct transfers of an
// unbuffered handle. Once io_submit has returned, the kernel owns the transfer: it carries it to its
// end even when the process dies meanwhile, since a dying process's exit waits for its transfers.
// (io_uring cancels work it has not started when its task exits; measured here with direct writes
// that extend a file, which ext4 hands to io_uring's workers: 6 of 10 files lost data.)
#include <linux/aio_abi.h>
#include <sys/types.h>

#include <cstddef>

namespace winhost {

class KernelAio {
 public:
  // A context for up to `depth` transfers in flight; ok() is false where the kernel offers none (no
  // AIO in the kernel, or the system's limit of contexts reached): the caller transfers itself then.
  explicit KernelAio(unsigned depth);
  // Waits for every transfer still in flight.
  ~KernelAio();
  KernelAio(const KernelAio&) = delete;
  KernelAio& operator=(const KernelAio&) = delete;

  bool ok() const { return context_ != 0; }
  unsigned depth() const { return depth_; }
  unsigned inFlight() const { return inFlight_; }

  // Hands one transfer to the kernel; `request` must live until its completion is reaped. False with
  // errno when the kernel refuses it (EAGAIN: no room now).
  bool Submit(iocb* request);
  // Completions: at least `least` (waiting for them), at most `most`. The number reaped, or -1 with
  // errno.
  int Reap(io_event* events, int least, int most);

  static void PrepareWrite(iocb* request, int fd, const void* data, std::size_t length, off_t offset, __u64 tag);
  static void PrepareRead(iocb* request, int fd, void* data, std::size_t length, off_t offset, __u64 tag);

 private:
  aio_context_t context_ = 0;
  unsigned depth_;
  unsigned inFlight_ = 0;
};

}  // namespace winhost
