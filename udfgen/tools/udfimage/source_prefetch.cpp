#include "source_prefetch.h"

#include <signal.h>

#include <system_error>

#include <winhost/files.h>

#include "source_content.h"
#include "source_paths.h"

std::size_t SourcePrefetch::FilesToTake(const std::deque<uint64_t>& ahead) {
  uint64_t left = 0;
  for (const uint64_t bytes : ahead) left += bytes;
  std::size_t count = 0;
  for (; count < ahead.size() && (count < (ahead.size() + 1) / 2 || left > kAheadBytes / 2); ++count)
    left -= ahead[count];
  return count;
}

SourcePrefetch::SourcePrefetch(const SourceTree& tree, bool asSeen)
    : tree_(tree), asSeen_(asSeen), slots_(kAheadFiles) {
  for (const SourceEntry& entry : tree.entries) files_ += Opens(entry) ? 1 : 0;
  // Signals stay with the main thread, which removes the unfinished image when interrupted.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    thread_ = std::thread(&SourcePrefetch::Run, this);
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SourcePrefetch::~SourcePrefetch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    threadWake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
  for (std::size_t k = taken_; k < opened_; ++k) {
    if (slots_[k % kAheadFiles].handle != INVALID_HANDLE_VALUE) CloseHandle(slots_[k % kAheadFiles].handle);
  }
}

HANDLE SourcePrefetch::Take(std::size_t index) {
  if (!thread_.joinable()) return INVALID_HANDLE_VALUE;
  const std::size_t k = taken_;
  if (opened_ <= k) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Said before the thread's place is looked at: a thread that passes it meanwhile sees it and wakes us.
    const std::size_t enough = std::min(k + kWriterBatch, files_);
    writerWaitsFor_ = enough;
    writerWake_.wait(lock, [&] { return opened_ >= enough; });
    writerWaitsFor_ = kNobodyWaits;
  }
  Slot& slot = slots_[k % kAheadFiles];
  const HANDLE handle = slot.index == index ? slot.handle : INVALID_HANDLE_VALUE;
  if (slot.index != index && slot.handle != INVALID_HANDLE_VALUE) CloseHandle(slot.handle);
  taken_ = k + 1;
  // Only a thread that waits for this place is woken: one call in many takes the lock.
  if (k + 1 >= threadWaitsFor_) {
    std::lock_guard<std::mutex> lock(mutex_);
    threadWake_.notify_one();
  }
  return handle;
}

bool SourcePrefetch::WaitForWriter(std::size_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  threadWaitsFor_ = count;
  threadWake_.wait(lock, [&] { return stop_ || taken_ >= count; });
  threadWaitsFor_ = kNobodyWaits;
  return !stop_;
}

void SourcePrefetch::Run() {
  std::deque<uint64_t> ahead;  // the counted sizes of the files opened and not yet taken, oldest first
  std::size_t firstAhead = 0;  // the file number of ahead's front
  uint64_t aheadBytes = 0;
  const auto forgetTaken = [&] {
    for (; !ahead.empty() && firstAhead < taken_; ++firstAhead) {
      aheadBytes -= ahead.front();
      ahead.pop_front();
    }
  };
  SourcePaths paths(tree_);
  std::size_t k = 0;
  for (std::size_t i = 0; i < tree_.entries.size() && !stop_; ++i) {
    const SourceEntry& entry = tree_.entries[i];
    if (!Opens(entry)) continue;
    const uint64_t counted = entry.size <= kLargest ? entry.size : 0;
    forgetTaken();
    if (!ahead.empty() && (ahead.size() >= kAheadFiles || aheadBytes + counted > kAheadBytes)) {
      // Full: wait until the writer has taken half of it.
      if (!WaitForWriter(firstAhead + FilesToTake(ahead))) return;
      forgetTaken();
    }
    const std::u16string path = paths.Of(static_cast<int>(i));
    const auto* name = reinterpret_cast<const WCHAR*>(path.c_str());
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (asSeen_) {
      // Opened as the scan saw it: the open does not look at the file again, its read does.
      handle = winhost::OpenSeenFileForReading(name, entry.size);
    } else if (const HANDLE warming = counted != 0 ? OpenSourceFile(name) : INVALID_HANDLE_VALUE;
               warming != INVALID_HANDLE_VALUE) {
      // The open of a small file asks for its bytes; the writer opens it itself when it comes to it.
      CloseHandle(warming);
    }
    slots_[k % kAheadFiles] = Slot{i, handle};
    ahead.push_back(counted);
    aheadBytes += counted;
    opened_ = ++k;
    if (k >= writerWaitsFor_) {
      std::lock_guard<std::mutex> lock(mutex_);
      writerWake_.notify_one();
    }
  }
}
