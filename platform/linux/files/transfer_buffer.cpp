#include "transfer_buffer.h"

#include <sys/mman.h>

#include <mutex>
#include <utility>
#include <vector>

namespace winhost {
namespace {

constexpr std::size_t kKept = 4;

struct Spare {
  std::mutex mutex;
  std::vector<std::pair<char*, std::size_t>> buffers;
};

Spare& TheSpare() {
  static Spare* spare = new Spare;  // never destroyed: handles may be closed during exit
  return *spare;
}

}  // namespace

TransferBuffer::TransferBuffer(std::size_t size) : data_(nullptr), size_(size) {
  Spare& spare = TheSpare();
  {
    std::lock_guard lock(spare.mutex);
    for (auto it = spare.buffers.begin(); it != spare.buffers.end(); ++it) {
      if (it->second == size) {
        data_ = it->first;
        spare.buffers.erase(it);
        return;
      }
    }
  }
  // Faulted in at once: a stream goes round all of it sooner or later, and how far it has gone at a
  // given moment (how far the disk lags) no longer shows in the process's memory.
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapped != MAP_FAILED) data_ = static_cast<char*>(mapped);
}

TransferBuffer::~TransferBuffer() {
  if (data_ == nullptr) return;
  Spare& spare = TheSpare();
  {
    std::lock_guard lock(spare.mutex);
    if (spare.buffers.size() < kKept) {
      spare.buffers.emplace_back(data_, size_);
      return;
    }
  }
  munmap(data_, size_);
}

}  // namespace winhost
