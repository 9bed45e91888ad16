#pragma once
// Page-aligned memory for direct transfers. Released buffers are kept for the next handle that needs
// one of the same size, so reading a thousand files one after the other maps and faults in one buffer,
// not a thousand; at most a few are kept.
#include <cstddef>

namespace winhost {

class TransferBuffer {
 public:
  explicit TransferBuffer(std::size_t size);
  ~TransferBuffer();
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;

  // Null when the memory could not be had.
  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_;
  std::size_t size_;
};

}  // namespace winhost
