// What the volume costs besides file data, what the flush still adds, and fixing the volume's size.
#include "generator.h"

uint64_t GeneratorOverhead(const UdfGenerator* generator) {
  if (generator->enforcedDataEnd != 0)
    return (uint64_t{generator->fileSetSector} + kFixedSectors) * kSectorSize - generator->enforcedDataEnd;
  return (uint64_t{kFixedSectors} + MetadataSectors(generator)) * kSectorSize;
}

uint64_t GeneratorFlushSize(const UdfGenerator* generator) {
  if (generator->enforcedDataEnd != 0) {
    const uint64_t zeroSectors = (generator->enforcedDataEnd - generator->position) / kSectorSize;
    return (zeroSectors + kEndSectors + generator->fileSetSector) * kSectorSize - generator->enforcedDataEnd;
  }
  return (uint64_t{kEndSectors} + MetadataSectors(generator)) * kSectorSize;
}

uint64_t EnforceVolumeSize(UdfGenerator* generator, uint64_t volumeSize) {
  const uint64_t totalSectors = volumeSize / kSectorSize;
  const uint64_t metadata = MetadataSectors(generator);
  // Refused, changing nothing: a size whose sector numbers do not fit the format, a data area of
  // negative length, or one that ends before data already written.
  if (generator->flushed || totalSectors > UINT32_MAX || totalSectors < kFixedSectors + metadata) return 0;
  const uint64_t dataEnd = (totalSectors - kEndSectors - metadata) * kSectorSize;
  if (generator->volumeStarted && dataEnd < generator->position) return 0;
  generator->tailAnchorSector = static_cast<uint32_t>(totalSectors - kTailSectors);
  generator->fileSetSector = static_cast<uint32_t>(totalSectors - kEndSectors);
  generator->enforcedDataEnd = dataEnd;
  return dataEnd;
}
