#include "output_stream.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

OutputStream::~OutputStream() {
  if (block_ != nullptr) VirtualFree(block_, 0, MEM_RELEASE);
}

bool OutputStream::Open(const Sink& sink, uint32_t alignment) {
  sink_ = sink;
  alignment_ = alignment;
  // The page allocator's blocks start on its allocation granularity; a larger alignment needs room
  // to move the buffer up to the next multiple of it.
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  SIZE_T size = sink.chunkSize;
  if (alignment > system.dwAllocationGranularity) size += alignment - system.dwAllocationGranularity;
  block_ = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (block_ == nullptr) return false;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block_);
  buffer_ = reinterpret_cast<uint8_t*>((start + alignment - 1) / alignment * alignment);
  return true;
}

uint8_t* OutputStream::ZeroSector() {
  uint8_t* sector = buffer_ + fill_;
  std::memset(sector, 0, kSectorSize);
  return sector;
}

int OutputStream::Send(const void* data, uint64_t count) {
  if (failure_ == 0) failure_ = sink_.write(sink_.user, data, count);
  return failure_;
}

int OutputStream::HandOver() {
  const int result = Send(buffer_, fill_);
  if (result == 0) fill_ = 0;
  return result;
}

int OutputStream::CommitSector() {
  if (failure_ != 0) return failure_;
  position_ += kSectorSize;
  fill_ += kSectorSize;
  return HandOverIfFull();
}

int OutputStream::EmitZeroSectors(uint32_t count) {
  if (failure_ != 0) return failure_;
  while (count > 0) {
    const uint32_t room = sink_.chunkSize - fill_;
    const uint32_t piece = room / kSectorSize > count ? count * kSectorSize : room;
    std::memset(buffer_ + fill_, 0, piece);
    position_ += piece;
    fill_ += piece;
    count -= piece / kSectorSize;
    if (const int result = HandOverIfFull()) return result;
    if (fill_ == 0 && count > 0 && (sink_.flags & SinkCanSkip)) {
      // An output that can skip gets the rest of the run as one skip once the buffer is empty.
      const uint64_t bytes = uint64_t{count} * kSectorSize;
      const int result = Send(nullptr, bytes);
      if (result == 0) position_ += bytes;
      return result;
    }
  }
  return 0;
}

int OutputStream::Append(const uint8_t* data, uint32_t count) {
  if (failure_ != 0) return failure_;
  const uint32_t chunk = sink_.chunkSize;
  while (count > 0) {
    if (fill_ == 0 && count >= chunk && reinterpret_cast<uintptr_t>(data) % alignment_ == 0) {
      if (const int result = Send(data, chunk)) return result;
      position_ += chunk;
      data += chunk;
      count -= chunk;
      continue;
    }
    const uint32_t piece = std::min(count, chunk - fill_);
    std::memcpy(buffer_ + fill_, data, piece);
    position_ += piece;
    fill_ += piece;
    data += piece;
    count -= piece;
    if (const int result = HandOverIfFull()) return result;
  }
  return 0;
}

int OutputStream::PadToSector() {
  if (failure_ != 0) return failure_;
  const uint32_t partial = fill_ % kSectorSize;
  if (partial == 0) return 0;
  const uint32_t padding = kSectorSize - partial;
  std::memset(buffer_ + fill_, 0, padding);
  position_ += padding;
  fill_ += padding;
  return HandOverIfFull();
}

int OutputStream::Finish() {
  return fill_ == 0 ? failure_ : HandOver();
}
