#pragma once
// Brings the source files into the page cache ahead of the image writer, on a thread of its own, so
// that the library finds their bytes there instead of waiting for the disk at every file (the host
// reads a file of up to 1 MiB that a handle only reads through the page cache). The thread asks the
// kernel to read each file and goes on at once, so many reads are in flight together; it stays a
// bounded number of files and bytes ahead of the writer. It changes nothing the image gets: a file it
// cannot open is read from the disk by the library, which reports any failure.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

#include "source_tree.h"

class SourcePrefetch {
 public:
  // Files of at most this many bytes are read ahead; larger ones have the host's own read-ahead.
  static constexpr uint64_t kLargest = 1 << 20;
  // How far ahead of the writer the thread may be.
  static constexpr std::size_t kAheadFiles = 512;
  static constexpr uint64_t kAheadBytes = 32 << 20;

  // Starts the thread; without one (the system refuses it), nothing is read ahead.
  explicit SourcePrefetch(const SourceTree& tree);
  // Stops the thread where it is.
  ~SourcePrefetch();
  SourcePrefetch(const SourcePrefetch&) = delete;
  SourcePrefetch& operator=(const SourcePrefetch&) = delete;

  // The writer has come to entry `index` of the tree (and is done with those before it).
  void Reached(std::size_t index);

 private:
  static constexpr std::size_t kNobodyWaits = std::numeric_limits<std::size_t>::max();

  void Run();
  // Waits until the writer has come to entry `index`; false when stopped.
  bool WaitForWriter(std::size_t index);

  const SourceTree& tree_;
  std::atomic<std::size_t> writerAt_{0};
  std::atomic<std::size_t> wakeAt_{kNobodyWaits};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};
