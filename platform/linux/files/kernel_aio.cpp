#include "kernel_aio.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace winhost {
namespace {

void Prepare(iocb* request, __u16 opcode, int fd, const void* data, std::size_t length, off_t offset, __u64 tag) {
  std::memset(request, 0, sizeof *request);
  request->aio_lio_opcode = opcode;
  request->aio_fildes = static_cast<__u32>(fd);
  request->aio_buf = reinterpret_cast<__u64>(data);
  request->aio_nbytes = length;
  request->aio_offset = offset;
  request->aio_data = tag;
}

}  // namespace

KernelAio::KernelAio(unsigned depth) : depth_(depth) {
  if (syscall(SYS_io_setup, depth, &context_) != 0) context_ = 0;
}

KernelAio::~KernelAio() {
  if (context_ == 0) return;
  io_event events[16];
  while (inFlight_ > 0 && Reap(events, 1, 16) >= 0) {
  }
  syscall(SYS_io_destroy, context_);
}

bool KernelAio::Submit(iocb* request) {
  for (;;) {
    if (syscall(SYS_io_submit, context_, 1, &request) == 1) {
      ++inFlight_;
      return true;
    }
    if (errno != EINTR) return false;
  }
}

int KernelAio::Reap(io_event* events, int least, int most) {
  for (;;) {
    const long n = syscall(SYS_io_getevents, context_, least, most, events, nullptr);
    if (n >= 0) {
      inFlight_ -= static_cast<unsigned>(n);
      return static_cast<int>(n);
    }
    if (errno != EINTR) return -1;
  }
}

void KernelAio::PrepareWrite(iocb* request, int fd, const void* data, std::size_t length, off_t offset, __u64 tag) {
  Prepare(request, IOCB_CMD_PWRITE, fd, data, length, offset, tag);
}

void KernelAio::PrepareRead(iocb* request, int fd, void* data, std::size_t length, off_t offset, __u64 tag) {
  Prepare(request, IOCB_CMD_PREAD, fd, data, length, offset, tag);
}

}  // namespace winhost
