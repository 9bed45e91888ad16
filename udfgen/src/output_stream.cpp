// The generator's output buffer: one chunk that collects sectors and goes to the sink whole.
#include <algorithm>
#include <cstring>

#include "generator.h"

namespace {

int HandOver(UdfGenerator* generator) {
  const int result = generator->params.sink(generator->params.sinkUser, generator->buffer, generator->fill);
  if (result == 0) generator->fill = 0;
  return result;
}

int HandOverIfFull(UdfGenerator* generator) {
  return generator->fill == generator->params.chunkSize ? HandOver(generator) : 0;
}

}  // namespace

uint8_t* BeginSector(UdfGenerator* generator) {
  uint8_t* sector = generator->buffer + generator->fill;
  std::memset(sector, 0, kSectorSize);
  return sector;
}

int CommitSector(UdfGenerator* generator) {
  generator->position += kSectorSize;
  generator->fill += kSectorSize;
  return HandOverIfFull(generator);
}

int EmitZeroSectors(UdfGenerator* generator, uint32_t count) {
  while (count > 0) {
    const uint32_t room = generator->params.chunkSize - generator->fill;
    const uint32_t piece = room / kSectorSize > count ? count * kSectorSize : room;
    std::memset(generator->buffer + generator->fill, 0, piece);
    generator->position += piece;
    generator->fill += piece;
    count -= piece / kSectorSize;
    if (const int result = HandOverIfFull(generator)) return result;
    if (generator->fill == 0 && count > 0 && (generator->params.flags & SinkCanSkip)) {
      // An output that can skip gets the rest of the run as one skip once the buffer is empty.
      const uint64_t bytes = uint64_t{count} * kSectorSize;
      const int result = generator->params.sink(generator->params.sinkUser, nullptr, bytes);
      if (result == 0) generator->position += bytes;
      return result;
    }
  }
  return 0;
}

int AppendBytes(UdfGenerator* generator, const uint8_t* data, uint32_t count) {
  while (count > 0) {
    const uint32_t piece = std::min(count, generator->params.chunkSize - generator->fill);
    std::memcpy(generator->buffer + generator->fill, data, piece);
    generator->position += piece;
    generator->fill += piece;
    data += piece;
    count -= piece;
    if (const int result = HandOverIfFull(generator)) return result;
  }
  return 0;
}

int PadToSector(UdfGenerator* generator) {
  const uint32_t partial = generator->fill % kSectorSize;
  if (partial == 0) return 0;
  const uint32_t padding = kSectorSize - partial;
  std::memset(generator->buffer + generator->fill, 0, padding);
  generator->position += padding;
  generator->fill += padding;
  return HandOverIfFull(generator);
}

int FlushOutput(UdfGenerator* generator) {
  return generator->fill == 0 ? 0 : HandOver(generator);
}
