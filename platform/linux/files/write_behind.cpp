#include "write_behind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <winhost/syserror.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include "file_object.h"

namespace winhost {
namespace {

// The ring holds two of the largest transfers, so the caller fills one half while the other goes out
// (larger transfers and rings measured no faster here). The thread waits for a batch of 1 MiB before it
// writes, unless a drain or the end asks for everything or the caller pauses.
constexpr std::size_t kRing = 4u << 20;
constexpr std::size_t kLargestTransfer = 2u << 20;
constexpr off_t kBatch = 1 << 20;
constexpr auto kLinger = std::chrono::milliseconds(20);
constexpr off_t kReserveStep = 32 << 20;

// Every live write-behind, so that a process that exits without closing its handles loses nothing.
struct Live {
  std::mutex mutex;
  std::set<WriteBehind*> all;
};

Live& TheLive() {
  static Live* live = new Live;  // never destroyed: exit handlers use it
  return *live;
}

void DrainAllAtExit() {
  Live& live = TheLive();
  std::lock_guard lock(live.mutex);
  for (WriteBehind* w : live.all) w->Drain();
}

}  // namespace

WriteBehind::WriteBehind(FileObject& file, Transfer transfer) : file_(file), transfer_(transfer), ring_(kRing) {
  if (ring_.data() == nullptr) return;
  try {
    thread_ = std::thread(&WriteBehind::Run, this);
  } catch (const std::system_error&) {
    return;
  }
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(DrainAllAtExit); });
  Live& live = TheLive();
  std::lock_guard lock(live.mutex);
  live.all.insert(this);
}

WriteBehind::~WriteBehind() {
  if (!thread_.joinable()) return;
  {
    Live& live = TheLive();
    std::lock_guard lock(live.mutex);
    live.all.erase(this);
  }
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  queued_.notify_one();
  thread_.join();
}

std::size_t WriteBehind::IndexOf(off_t offset) const {
  return static_cast<std::size_t>(offset - base_) % ring_.size();
}

DWORD WriteBehind::Reserve(off_t offset, DWORD length) {
  const off_t end = offset + length;
  if (reserveUnsupported_ || (offset >= reservedFrom_ && end <= reservedTo_)) return ERROR_SUCCESS;
  // Space is reserved a large step ahead: a reservation waits for the direct writes in flight, so one
  // for every call would undo the overlap. The file keeps its size until the data lands. Near a full
  // disk the step may not fit where the call's own bytes still do.
  off_t reserved = std::max<off_t>(length, kReserveStep);
  for (;;) {
    if (fallocate(file_.fd(), FALLOC_FL_KEEP_SIZE, offset, reserved) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
      // Without reservations a full disk shows at a later call instead of this one.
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

DWORD WriteBehind::Settle() {
  const DWORD error = Drain();
  // Space reserved past the last byte written is given back (truncating to the same size does that).
  struct stat st;
  if (reservedTo_ > end_ && fstat(file_.fd(), &st) == 0 && st.st_size < reservedTo_) {
    if (ftruncate(file_.fd(), st.st_size) == 0) reservedFrom_ = reservedTo_ = 0;
  }
  return error;
}

DWORD WriteBehind::Write(off_t offset, const void* data, DWORD length) {
  std::unique_lock lock(mutex_);
  if (error_ != ERROR_SUCCESS) return error_;
  if (offset != end_) {
    // The handle moved: the queue is written out and starts again at the new place.
    ++draining_;
    queued_.notify_one();
    written_.wait(lock, [&] { return done_ == end_; });
    --draining_;
    if (error_ != ERROR_SUCCESS) return error_;
    base_ = end_ = done_ = offset;
  }
  lock.unlock();
  if (const DWORD error = Reserve(offset, length)) return error;
  lock.lock();

  const auto* in = static_cast<const char*>(data);
  while (length > 0) {
    written_.wait(lock, [&] { return error_ != ERROR_SUCCESS || end_ - done_ < static_cast<off_t>(ring_.size()); });
    if (error_ != ERROR_SUCCESS) return error_;
    const std::size_t index = IndexOf(end_);
    const std::size_t room = std::min(ring_.size() - static_cast<std::size_t>(end_ - done_), ring_.size() - index);
    const std::size_t piece = std::min<std::size_t>(length, room);
    // The thread only reads queued bytes, so the free part of the ring is filled without the lock.
    lock.unlock();
    std::memcpy(ring_.data() + index, in, piece);
    lock.lock();
    end_ += static_cast<off_t>(piece);
    in += piece;
    length -= static_cast<DWORD>(piece);
    queued_.notify_one();
  }
  return ERROR_SUCCESS;
}

DWORD WriteBehind::Drain() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return error_;
  ++draining_;
  queued_.notify_one();
  written_.wait(lock, [&] { return done_ == end_; });
  --draining_;
  return error_;
}

DWORD WriteBehind::WriteOut(const char* data, std::size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t n = transfer_(file_.fd(), data, length, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL && file_.direct) {
        file_.FallBackToBuffered();
        continue;
      }
      return ErrorFromErrno(errno);
    }
    if (n == 0) return ERROR_DISK_FULL;
    data += n;
    length -= static_cast<std::size_t>(n);
    offset += n;
  }
  return ERROR_SUCCESS;
}

void WriteBehind::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stop_ || end_ > done_; });
    if (end_ == done_) return;  // stopped with nothing left
    if (!stop_ && draining_ == 0 && end_ - done_ < kBatch) {
      queued_.wait_for(lock, kLinger, [&] { return stop_ || draining_ > 0 || end_ - done_ >= kBatch; });
    }
    const off_t at = done_;
    const std::size_t index = IndexOf(at);
    const std::size_t length = std::min({static_cast<std::size_t>(end_ - at), ring_.size() - index, kLargestTransfer});
    lock.unlock();
    const DWORD error = WriteOut(ring_.data() + index, length, at);
    lock.lock();
    if (error != ERROR_SUCCESS && error_ == ERROR_SUCCESS) error_ = error;
    // After a failure nothing queued can reach the file in order any more: it is dropped.
    done_ = error_ != ERROR_SUCCESS ? end_ : at + static_cast<off_t>(length);
    written_.notify_all();
  }
}

}  // namespace winhost
