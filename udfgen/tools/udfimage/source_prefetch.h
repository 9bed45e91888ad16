#pragma once
// Opens the source files ahead of the image writer, on a thread of its own, and hands the writer each
// file's open handle: by default every source is opened once. The host asks the kernel for the whole
// of a file of up to 1 MiB when it opens it for reading this way (such files are read through the page
// cache), so with the opens ahead many reads are in flight together and the writer finds the bytes in
// the cache instead of waiting for the disk at every file. The thread stays a bounded number of files
// and bytes ahead of the writer. It changes nothing the image gets: a file it cannot open is opened by the
// writer, which reports any failure. Empty files are not opened at all: the scan has sized them.
// By default a small file is opened as the scan saw it, without a second look at the open: a read
// of one that is no longer that size fails. Where changed sources are accepted, a handle would keep
// the size the file had at its open, so the thread only opens and closes each small file (its bytes
// are asked for all the same) and the writer opens it when it comes to it, to read what it has become.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "source_tree.h"

class SourcePrefetch {
 public:
  // Files of at most this many bytes count against kAheadBytes; the host reads larger ones itself.
  static constexpr uint64_t kLargest = 1 << 20;
  // How far ahead of the writer the thread may be.
  static constexpr std::size_t kAheadFiles = 512;
  static constexpr uint64_t kAheadBytes = 32 << 20;

  // Whether the entry's source is opened (by the thread, or by the writer): a file with bytes.
  static bool Opens(const SourceEntry& entry) { return !entry.isFolder && entry.size > 0; }

  // A full window of files ahead, their sizes as counted (oldest first): how many of the oldest the
  // writer takes before the thread goes on. Half of them, and more while over half the bytes stay.
  static std::size_t FilesToTake(const std::deque<uint64_t>& ahead);

  // Starts the thread; without one (the system refuses it), the writer opens every source itself.
  // `asSeen`: hand the writer small files opened by the size the scan saw.
  SourcePrefetch(const SourceTree& tree, bool asSeen);
  // Stops the thread where it is and closes what the writer has not taken.
  ~SourcePrefetch();
  SourcePrefetch(const SourcePrefetch&) = delete;
  SourcePrefetch& operator=(const SourcePrefetch&) = delete;

  // The writer has come to entry `index`, the next one that Opens (it is done with those before): the
  // handle opened for it, now the writer's, or INVALID_HANDLE_VALUE when the writer opens it itself.
  HANDLE Take(std::size_t index);

 private:
  static constexpr std::size_t kNobodyWaits = std::numeric_limits<std::size_t>::max();
  // A writer that has caught up waits for this many more files (or the last), not woken for each one:
  // as many as the bytes bound lets ahead at the least.
  static constexpr std::size_t kWriterBatch = kAheadBytes / kLargest;
  static_assert(kWriterBatch <= kAheadFiles / 2);

  struct Slot {
    std::size_t index = 0;  // the tree's entry
    HANDLE handle = INVALID_HANDLE_VALUE;
  };

  void Run();
  // Waits until the writer has taken `count` files; false when stopped.
  bool WaitForWriter(std::size_t count);

  const SourceTree& tree_;
  const bool asSeen_;
  std::size_t files_ = 0;  // files that Opens
  std::vector<Slot> slots_;  // file k in slot k % kAheadFiles, from taken_ up to opened_
  std::atomic<std::size_t> opened_{0};  // files the thread is done with (opened, or failed to)
  std::atomic<std::size_t> taken_{0};   // files the writer has taken
  std::atomic<std::size_t> threadWaitsFor_{kNobodyWaits};  // taken_ that wakes the thread
  std::atomic<std::size_t> writerWaitsFor_{kNobodyWaits};  // opened_ that wakes the writer
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable threadWake_, writerWake_;
  std::thread thread_;
};
