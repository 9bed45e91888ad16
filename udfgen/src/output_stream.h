#pragma once
// The generator's output: the one output function of its context, and in front of it one
// chunk-sized buffer aligned for unbuffered writes. The stream alone keeps the buffer, its fill and
// the position of the next byte in the volume; everything the volume holds passes through Append,
// CommitSector or EmitZeroSectors. The first failure of the sink is kept: the volume is incomplete
// from then on, and every later call returns that failure without touching the buffer.
#include <cstdint>
#include <new>

#include "ondisc.h"

// The output function. With data: append `count` bytes. With null data: advance by `count` zero
// bytes (a skip; only sent to outputs that declare SinkCanSkip). Returns 0 or a library error code.
// Every write is a whole number of sectors and at most one chunk long; every skip whole sectors.
using SinkWrite = int (*)(void* user, const void* data, uint64_t count);

constexpr uint32_t SinkCanSkip = 2;

// An output as the context opens it: the function, its user data, its chunk and whether it skips.
// Writes one sector again at an address already passed: 0 when done, and also when the output cannot
// be written anywhere (then nothing happens); otherwise the output's error.
using SinkPlace = int (*)(void* user, uint32_t sector, const void* data);

struct Sink {
  SinkWrite write = nullptr;
  SinkPlace place = nullptr;  // null: front to back only
  void* user = nullptr;
  uint32_t chunkSize = 65536;  // a multiple of the sector size
  uint32_t flags = 0;
};

class OutputStream {
 public:
  OutputStream() = default;
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Takes the buffer from the page allocator, aligned to `alignment`; false when there is no memory.
  bool Open(const Sink& sink, uint32_t alignment);

  uint64_t position() const { return position_; }
  uint32_t CurrentSector() const { return static_cast<uint32_t>(position_ / kSectorSize); }
  uint32_t chunkSize() const { return sink_.chunkSize; }
  // The sink's first failure, or 0.
  int failure() const { return failure_; }

  // A descriptor is built in the zeroed sector at the current position, then committed.
  template <typename Descriptor>
  Descriptor& BeginDescriptor() {
    static_assert(sizeof(Descriptor) <= kSectorSize);
    return *new (ZeroSector()) Descriptor;
  }
  int CommitSector();

  int EmitZeroSectors(uint32_t count);
  // Bytes of file content or directory data at the current position. Whole chunks that start on a
  // multiple of the alignment go from the caller's memory to the sink when the buffer is empty;
  // everything else is copied into the buffer, which goes out whenever it is full.
  int Append(const uint8_t* data, uint32_t count);
  // Zeros up to the next sector boundary.
  int PadToSector();
  // Hands over the last, possibly partial, buffer (a whole number of sectors).
  int Finish();
  // Once finished: one sector written again at `sector`, where the sink can (0 where it cannot).
  int PlaceSector(uint32_t sector, const void* data) {
    return sink_.place != nullptr ? sink_.place(sink_.user, sector, data) : 0;
  }

  // Where the buffer starts and what it holds (tests look at the hand-over).
  const uint8_t* buffer() const { return buffer_; }
  uint32_t fill() const { return fill_; }

 private:
  uint8_t* ZeroSector();
  int HandOver();
  int Send(const void* data, uint64_t count);
  int HandOverIfFull() { return fill_ == sink_.chunkSize ? HandOver() : 0; }

  Sink sink_;
  uint32_t alignment_ = kSectorSize;
  void* block_ = nullptr;      // from the page allocator
  uint8_t* buffer_ = nullptr;  // inside the block, aligned
  uint32_t fill_ = 0;          // bytes in the buffer not yet handed to the sink
  uint64_t position_ = 0;      // everything handed to the sink plus what waits in the buffer
  int failure_ = 0;
};
