#pragma once
// An output for the generator that keeps what it receives in memory: the sectors that are not all
// zero, the total size, and every call, so tests can read the volume sector by sector and see how it
// was handed over.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "generator.h"

struct SinkCall {
  const void* data;  // null for a skip
  uint64_t count;
};

class CaptureSink {
 public:
  using Sector = std::array<uint8_t, 2048>;

  Sink AsSink(uint32_t chunkSize = 65536, uint32_t flags = 0) {
    Sink sink;
    sink.write = &CaptureSink::Write;
    sink.user = this;
    sink.chunkSize = chunkSize;
    sink.flags = flags;
    return sink;
  }
  GeneratorParams Params(const WCHAR* label, uint32_t chunkSize = 65536, uint32_t flags = 0) {
    GeneratorParams params;
    params.sink = AsSink(chunkSize, flags);
    params.label = label;
    params.labelLength = static_cast<uint32_t>(std::char_traits<WCHAR>::length(label));
    return params;
  }

  static int Write(void* user, const void* data, uint64_t count) {
    auto* sink = static_cast<CaptureSink*>(user);
    sink->calls.push_back({data, count});
    if (sink->failWith != 0 && sink->calls.size() > sink->failAfterCalls) return sink->failWith;
    if (data != nullptr) {
      const auto* bytes = static_cast<const uint8_t*>(data);
      static const Sector zero{};
      for (uint64_t offset = 0; offset < count; offset += 2048) {
        const uint64_t piece = std::min<uint64_t>(2048, count - offset);
        if (std::memcmp(bytes + offset, zero.data(), piece) == 0) continue;
        Sector& sector = sink->sectors[(sink->size + offset) / 2048];
        std::memcpy(sector.data(), bytes + offset, piece);
      }
    }
    sink->size += count;
    return 0;
  }

  // The sector's bytes; zero when nothing but zeros reached it.
  Sector At(uint32_t sector) const {
    const auto found = sectors.find(sector);
    return found == sectors.end() ? Sector{} : found->second;
  }
  bool IsZero(uint32_t sector) const { return sectors.find(sector) == sectors.end(); }

  uint64_t size = 0;
  std::map<uint32_t, Sector> sectors;
  std::vector<SinkCall> calls;
  // Calls after the first failAfterCalls fail with failWith (when nonzero).
  size_t failAfterCalls = 0;
  int failWith = 0;
};

inline uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Read32(const uint8_t* p) { return Read16(p) | static_cast<uint32_t>(Read16(p + 2)) << 16; }
inline uint64_t Read64(const uint8_t* p) { return Read32(p) | static_cast<uint64_t>(Read32(p + 4)) << 32; }
