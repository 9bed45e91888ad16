#include "devices/mmc/medium_image.h"

#include <algorithm>
#include <cstring>

namespace winhost::mmc {
namespace {
constexpr uint64_t kBlock = 2048;
}

bool MemoryImage::Read(uint64_t offset, uint8_t* data, std::size_t length) {
  while (length > 0) {
    const uint64_t index = offset / kBlock, within = offset % kBlock;
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(length, kBlock - within));
    auto it = blocks_.find(index);
    if (it == blocks_.end()) {
      std::memset(data, 0, n);
    } else {
      std::memcpy(data, it->second.data() + within, n);
    }
    data += n, offset += n, length -= n;
  }
  return true;
}

bool MemoryImage::Write(uint64_t offset, const uint8_t* data, std::size_t length) {
  while (length > 0) {
    const uint64_t index = offset / kBlock, within = offset % kBlock;
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(length, kBlock - within));
    auto& block = blocks_[index];
    block.resize(kBlock);
    std::memcpy(block.data() + within, data, n);
    data += n, offset += n, length -= n;
  }
  return true;
}

}  // namespace winhost::mmc
