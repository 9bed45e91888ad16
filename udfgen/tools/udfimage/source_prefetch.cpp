#include "source_prefetch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <deque>
#include <system_error>

SourcePrefetch::SourcePrefetch(const SourceTree& tree) : tree_(tree) {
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
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void SourcePrefetch::Reached(std::size_t index) {
  writerAt_ = index;
  // Only a thread that waits for this place is woken: one call in many takes the lock.
  if (index >= wakeAt_) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_one();
  }
}

bool SourcePrefetch::WaitForWriter(std::size_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Said before the writer's place is looked at: a writer that passes it meanwhile sees it and wakes us.
  wakeAt_ = index;
  wake_.wait(lock, [&] { return stop_ || writerAt_ >= index; });
  wakeAt_ = kNobodyWaits;
  return !stop_;
}

void SourcePrefetch::Run() {
  struct Issued {
    std::size_t index;
    uint64_t bytes;
  };
  std::deque<Issued> ahead;  // read ahead, not yet taken by the writer
  uint64_t aheadBytes = 0;
  const auto forgetTaken = [&] {
    while (!ahead.empty() && ahead.front().index < writerAt_) {
      aheadBytes -= ahead.front().bytes;
      ahead.pop_front();
    }
  };
  FolderCursor folders(tree_);
  for (std::size_t i = 0; i < tree_.entries.size() && !stop_; ++i) {
    const SourceEntry& entry = tree_.entries[i];
    if (entry.isFolder || entry.size == 0 || entry.size > kLargest) continue;
    forgetTaken();
    if (!ahead.empty() && (ahead.size() >= kAheadFiles || aheadBytes + entry.size > kAheadBytes)) {
      // Full: wait until the writer has taken half of it.
      std::size_t taken = (ahead.size() + 1) / 2;
      uint64_t left = aheadBytes;
      for (std::size_t k = 0; k < ahead.size() && (k < taken || left > kAheadBytes / 2); ++k) {
        left -= ahead[k].bytes;
        taken = k + 1;
      }
      if (!WaitForWriter(ahead[taken - 1].index + 1)) return;
      forgetTaken();
    }
    const int folder = folders.Open(entry.parent);
    if (folder < 0) continue;
    // Not blocking on a file that has become a pipe since the scan.
    const int fd = openat(folder, entry.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    posix_fadvise(fd, 0, static_cast<off_t>(entry.size), POSIX_FADV_WILLNEED);
    close(fd);
    ahead.push_back({i, entry.size});
    aheadBytes += entry.size;
  }
}
