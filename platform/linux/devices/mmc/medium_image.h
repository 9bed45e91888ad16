#pragma once
// The content of the medium, block by block: a sparse file of the machine (file_image.cpp) or
// memory (tests). Blocks never written read as zeros.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace winhost::mmc {

class MediumImage {
 public:
  virtual ~MediumImage() = default;
  // False when the host cannot read or write (the drive then answers with a medium error).
  virtual bool Read(uint64_t offset, uint8_t* data, std::size_t length) = 0;
  virtual bool Write(uint64_t offset, const uint8_t* data, std::size_t length) = 0;
  // Forgets everything (a blank or a format).
  virtual bool Clear() = 0;
};

class MemoryImage : public MediumImage {
 public:
  bool Read(uint64_t offset, uint8_t* data, std::size_t length) override;
  bool Write(uint64_t offset, const uint8_t* data, std::size_t length) override;
  bool Clear() override {
    blocks_.clear();
    return true;
  }

 private:
  std::map<uint64_t, std::vector<uint8_t>> blocks_;  // by 2048-byte block index
};

}  // namespace winhost::mmc
