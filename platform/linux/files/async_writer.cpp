#include "async_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <winhost/syserror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace winhost {
namespace {

// The ring holds several of the largest transfers, so the caller fills one part while the kernel
// writes the others; a longer call is submitted in pieces of at most kPiece.
constexpr std::size_t kRing = 8u << 20;
constexpr std::size_t kPiece = 1u << 20;
constexpr unsigned kDepth = 64;
// Space is reserved a large step ahead: a reservation per call would cost a journal entry each.
constexpr off_t kReserveStep = 32 << 20;

}  // namespace

AsyncWriter::AsyncWriter(DirectFile& file, Outcome outcome)
    : file_(file), outcome_(outcome), ring_(kRing), aio_(kDepth), slots_(kDepth) {
  struct stat st;
  if (fstat(file_.fd(), &st) == 0 && st.st_blksize > blockSize_) blockSize_ = st.st_blksize;
}

AsyncWriter::~AsyncWriter() {
  Drain();
}

bool AsyncWriter::InFlight(off_t from, off_t to) const {
  for (unsigned i = 0; i < count_; ++i) {
    const Slot& slot = slots_[(head_ + i) % kDepth];
    if (slot.inFlight && from < slot.offset + static_cast<off_t>(slot.length) && slot.offset < to) return true;
  }
  return false;
}

DWORD AsyncWriter::Reserve(off_t offset, DWORD length) {
  const off_t end = offset + length;
  if (reserveUnsupported_ || (offset >= reservedFrom_ && end <= reservedTo_)) return ERROR_SUCCESS;
  // The file keeps its size; near a full disk the step may not fit where the call's own bytes do.
  off_t reserved = std::max<off_t>(length, kReserveStep);
  for (;;) {
    if (fallocate(file_.fd(), FALLOC_FL_KEEP_SIZE, offset, reserved) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
      // Without reservations a full disk shows as a failed write, at a later call.
      reserveUnsupported_ = true;
      return ERROR_SUCCESS;
    }
    if (errno == ENOSPC && reserved > length) {
      reserved = length;
      continue;
    }
    return ErrorFromErrno(errno);
  }
  // One reserved run is remembered, the one the writes extend.
  if (offset < reservedFrom_ || offset > reservedTo_) reservedFrom_ = offset;
  reservedTo_ = std::max(reservedTo_, offset + reserved);
  return ERROR_SUCCESS;
}

DWORD AsyncWriter::Write(off_t offset, const void* data, DWORD length) {
  Reap(false);
  if (error_ != ERROR_SUCCESS) return error_;
  const off_t end = offset + static_cast<off_t>(length);
  // A write over data still in flight must land after it.
  if (InFlight(offset, end) && Drain() != ERROR_SUCCESS) return error_;
  if (size_ < 0) {
    struct stat st;
    if (fstat(file_.fd(), &st) != 0) return ErrorFromErrno(errno);
    size_ = st.st_size;
  }
  // Lengthening the file while a direct write into its last block is in flight lost that write's
  // bytes now and then (ext4 under load: zeros where they belonged). So that write lands first; it
  // is the small piece that ended the previous call.
  const off_t lastBlock = size_ / blockSize_ * blockSize_;
  if (end > size_) {
    while (lastBlock < size_ && InFlight(lastBlock, size_)) Reap(true);
    if (error_ != ERROR_SUCCESS) return error_;
  }
  if (const DWORD error = Reserve(offset, length)) return error;
  // The file is as long as the data submitted, so no transfer extends it: the kernel runs each
  // without waiting for it, and after a crash the size never runs ahead of what was submitted.
  if (end > size_) {
    if (ftruncate(file_.fd(), end) != 0) return ErrorFromErrno(errno);
    size_ = end;
  }
  const auto* in = static_cast<const char*>(data);
  for (off_t at = offset; at < end;) {
    const off_t next = PieceEnd(at, end);
    if (const DWORD error = Submit(at, in + (at - offset), static_cast<std::size_t>(next - at))) return error;
    at = next;
  }
  return ERROR_SUCCESS;
}

off_t AsyncWriter::PieceEnd(off_t at, off_t end) const {
  const off_t piece = static_cast<off_t>(kPiece);
  const off_t next = std::min(end, (at / piece + 1) * piece);
  // The parts of blocks at either end go alone, so that the next call, which may wait for the write
  // in flight in the file's last block, waits for one small piece and not for all the bytes before it.
  if (at % blockSize_ != 0) return std::min(next, (at / blockSize_ + 1) * blockSize_);
  const off_t lastWhole = next / blockSize_ * blockSize_;
  return lastWhole > at ? lastWhole : next;
}

std::size_t AsyncWriter::Place(std::size_t length) {
  for (;;) {
    if (count_ == 0) {
      tail_ = 0;
      return 0;
    }
    if (count_ < kDepth) {
      const std::size_t start = slots_[head_].at;
      if (tail_ > start) {
        if (ring_.size() - tail_ >= length) return tail_;
        if (start >= length) return 0;
      } else if (tail_ < start && start - tail_ >= length) {
        return tail_;
      }
    }
    Reap(true);
  }
}

DWORD AsyncWriter::Submit(off_t offset, const char* data, std::size_t length) {
  const std::size_t at = Place(length);
  std::memcpy(ring_.data() + at, data, length);
  const unsigned index = (head_ + count_) % kDepth;
  Slot& slot = slots_[index];
  slot = Slot{{}, at, length, offset, true};
  KernelAio::PrepareWrite(&slot.request, file_.fd(), ring_.data() + at, length, offset, index);
  ++count_;
  tail_ = at + length;
  while (!aio_.Submit(&slot.request)) {
    if (errno == EAGAIN && aio_.inFlight() > 0) {
      Reap(true);
      continue;
    }
    // The kernel takes no asynchronous write of this file: it is written here and now.
    Judge(slot, -errno);
    break;
  }
  return error_;
}

void AsyncWriter::Judge(Slot& slot, long result) {
  result = outcome_(result);
  int error = 0;
  if (result == static_cast<long>(slot.length)) {
  } else if (result == -EINVAL || result == -EOPNOTSUPP || result == -ENOSYS) {
    // A direct transfer that the file system refused, or no asynchronous one: written again here.
    if (result == -EINVAL) file_.FallBackToBuffered();
    error = file_.WriteAll(ring_.data() + slot.at, slot.length, slot.offset);
  } else if (result < 0) {
    error = static_cast<int>(-result);
  } else {
    const auto written = static_cast<std::size_t>(result);
    error = file_.WriteAll(ring_.data() + slot.at + written, slot.length - written,
                           slot.offset + static_cast<off_t>(written));
  }
  if (error != 0 && error_ == ERROR_SUCCESS) error_ = ErrorFromErrno(error);
  slot.inFlight = false;
  while (count_ > 0 && !slots_[head_].inFlight) {
    head_ = (head_ + 1) % kDepth;
    --count_;
  }
}

void AsyncWriter::Reap(bool wait) {
  if (aio_.inFlight() == 0) return;
  io_event events[kDepth];
  const int reaped = aio_.Reap(events, wait ? 1 : 0, kDepth);
  for (int i = 0; i < reaped; ++i) Judge(slots_[events[i].data], static_cast<long>(events[i].res));
}

DWORD AsyncWriter::Drain() {
  while (aio_.inFlight() > 0) Reap(true);
  return error_;
}

DWORD AsyncWriter::Settle() {
  const DWORD error = Drain();
  // Space reserved past the data is given back (truncating to the same size does that).
  struct stat st;
  if (reservedTo_ > 0 && fstat(file_.fd(), &st) == 0 && st.st_size < reservedTo_ &&
      ftruncate(file_.fd(), st.st_size) == 0)
    reservedFrom_ = reservedTo_ = 0;
  size_ = -1;  // the caller may change the file now
  return error;
}

}  // namespace winhost
