#include "write_behind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <winhost/syserror.h>

#include <algorithm>
#include <cerrno>

namespace winhost {
namespace {

// Bytes sent to the disk together, and how far behind the stream they are waited for and dropped.
constexpr off_t kSendStep = 8 << 20;
constexpr off_t kKeptBehind = 32 << 20;
// Space is reserved a large step ahead: a reservation per call would cost a journal entry each.
constexpr off_t kReserveStep = 32 << 20;

}  // namespace

WriteBehind::WriteBehind(DirectFile& file, Outcome outcome)
    : file_(file), outcome_(outcome), page_(std::max<long>(sysconf(_SC_PAGESIZE), 4096)) {
  file_.FallBackToBuffered();
}

WriteBehind::~WriteBehind() {
  Drain();
}

DWORD WriteBehind::Reserve(off_t offset, DWORD length) {
  const off_t end = offset + length;
  if (reserveUnsupported_ || (offset >= reservedFrom_ && end <= reservedTo_)) return ERROR_SUCCESS;
  // The file keeps its size; near a full disk the step may not fit where the call's own bytes do.
  off_t reserved = std::max<off_t>(length, kReserveStep);
  for (;;) {
    if (fallocate(file_.fd(), FALLOC_FL_KEEP_SIZE, offset, reserved) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
      // Without reservations a full disk shows when the cache cannot take the bytes, or at a later
      // call when the disk cannot.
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

void WriteBehind::Judge(long result) {
  result = outcome_(result);
  if (result < 0 && error_ == ERROR_SUCCESS) error_ = ErrorFromErrno(static_cast<int>(-result));
}

void WriteBehind::WriteBack(off_t from, off_t to, bool wait) {
  if (writeBackUnsupported_ || to <= from) return;
  const unsigned flags = wait ? SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER
                              : SYNC_FILE_RANGE_WRITE;
  int result;
  do {
    result = sync_file_range(file_.fd(), from, to - from, flags);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ESPIPE)) {
    // A file system that cannot be asked: the kernel writes back when it will, and a flush waits.
    writeBackUnsupported_ = true;
    return;
  }
  // Only a wait learns the disk's verdict.
  if (wait || result != 0) Judge(result == 0 ? static_cast<long>(to - from) : -errno);
  if (wait) posix_fadvise(file_.fd(), from, to - from, POSIX_FADV_DONTNEED);
}

DWORD WriteBehind::Write(off_t offset, const void* data, DWORD length) {
  if (error_ != ERROR_SUCCESS) return error_;
  if (const DWORD error = Reserve(offset, length)) return error;
  if (const int error = file_.WriteAll(static_cast<const char*>(data), length, offset)) return ErrorFromErrno(error);
  const off_t end = offset + static_cast<off_t>(length);
  if (!streaming_) {
    streaming_ = true;
    written_ = end;
    sent_ = dropped_ = offset / page_ * page_;
  }
  written_ = std::max(written_, end);
  // Whole pages only: the last one may still be filled by the next call.
  const off_t whole = written_ / page_ * page_;
  if (whole - sent_ >= kSendStep) {
    WriteBack(sent_, whole, false);
    sent_ = whole;
    if (sent_ - dropped_ > kKeptBehind) {
      WriteBack(dropped_, sent_ - kKeptBehind, true);
      dropped_ = sent_ - kKeptBehind;
    }
  }
  return error_;
}

DWORD WriteBehind::Drain() {
  if (streaming_) {
    // The whole file: a write before the stream's place (after a seek back) may be anywhere.
    struct stat st;
    WriteBack(0, fstat(file_.fd(), &st) == 0 ? st.st_size : written_, true);
    sent_ = dropped_ = std::max(sent_, written_ / page_ * page_);
  }
  return error_;
}

DWORD WriteBehind::Settle() {
  const DWORD error = Drain();
  // Space reserved past the data is given back (truncating to the same size does that).
  struct stat st;
  if (reservedTo_ > 0 && fstat(file_.fd(), &st) == 0 && st.st_size < reservedTo_ &&
      ftruncate(file_.fd(), st.st_size) == 0)
    reservedFrom_ = reservedTo_ = 0;
  streaming_ = false;  // the caller may change the file now
  return error;
}

}  // namespace winhost
