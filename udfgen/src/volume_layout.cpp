// Where the volume-level structures lie:
//   0-15 zero (system area), 16-18 "BEA01" "NSR02" "TEA01", 19-255 zero, 256 an anchor when the size
//   is enforced; 257.. the partition: file data, metadata, the File Set Descriptor at F and its
//   Terminating Descriptor; N = F + 2 an anchor, N+1 the main and N+17 the reserve volume descriptor
//   sequence (16 sectors each), N+33 the integrity descriptor, N+34 its terminator, zeros, and the
//   last anchor at N + 256.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "volume_layout.h"

namespace {

constexpr uint32_t kSequenceSectors = 16;
constexpr uint32_t kSequenceDescriptors = 6;
constexpr uint32_t kIntegrityOffset = 33;  // from N

uint32_t MainSequence(const UdfGenerator* g) { return g->tailAnchorSector + 1; }
uint32_t ReserveSequence(const UdfGenerator* g) { return g->tailAnchorSector + 1 + kSequenceSectors; }
uint32_t IntegritySector(const UdfGenerator* g) { return g->tailAnchorSector + kIntegrityOffset; }
uint32_t PartitionLength(const UdfGenerator* g) { return g->tailAnchorSector - kPartitionStart; }

int CommitDescriptor(UdfGenerator* generator, uint8_t* descriptor, uint16_t tagId, uint32_t length,
                     uint32_t location) {
  BuildTag(descriptor, tagId, length, location, generator->crcTable);
  return CommitSector(generator);
}

void PutTimestamp(const UdfGenerator* generator, uint8_t* at, FILETIME time) {
  BuildTimestamp(time, generator->zoneOffset, at);
}

void PutLabel(const UdfGenerator* generator, uint8_t* field, uint32_t size) {
  WriteDstring(field, size, generator->label, generator->params.labelLength);
}

int WriteStructureDescriptor(UdfGenerator* generator, const char* identifier) {
  uint8_t* sector = BeginSector(generator);
  std::memcpy(sector + 1, identifier, 5);  // structure type 0, standard identifier
  sector[6] = 1;                            // structure version
  return CommitSector(generator);
}

int WriteAnchor(UdfGenerator* generator) {
  const uint32_t sector = CurrentSector(generator);
  uint8_t* d = BeginSector(generator);
  WriteExtent(d + 16, kSequenceSectors * kSectorSize, MainSequence(generator));
  WriteExtent(d + 24, kSequenceSectors * kSectorSize, ReserveSequence(generator));
  return CommitDescriptor(generator, d, kTagAnchor, kVolumeDescriptorLength, sector);
}

int WriteTerminator(UdfGenerator* generator, uint32_t location) {
  return CommitDescriptor(generator, BeginSector(generator), kTagTerminating, kVolumeDescriptorLength, location);
}

uint32_t UnixSeconds(FILETIME time) {
  const uint64_t ticks = (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<uint32_t>((ticks - 116444736000000000ULL) / 10000000);
}

int WritePrimaryVolume(UdfGenerator* generator, uint32_t sector) {
  uint8_t* d = BeginSector(generator);
  PutLabel(generator, d + 24, 32);
  Put16(d + 56, 1);  // volume sequence number
  Put16(d + 58, 1);  // maximum volume sequence number
  Put16(d + 60, 2);  // interchange level
  Put16(d + 62, 3);  // maximum interchange level
  Put32(d + 64, 1);  // character set list
  Put32(d + 68, 1);  // maximum character set list
  // The volume set identifier: creation time and now, each as hexadecimal seconds since 1970.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  char text[17];
  std::snprintf(text, sizeof text, "%08X%08X", UnixSeconds(generator->creationTime), UnixSeconds(now));
  WCHAR units[16];
  for (int i = 0; i < 16; ++i) units[i] = static_cast<WCHAR>(text[i]);
  WriteDstring(d + 72, 128, units, 16);
  WriteCharspec(d + 200);
  WriteCharspec(d + 264);
  PutTimestamp(generator, d + 376, generator->creationTime);
  WriteRegid(d + 388, kImplementationId);
  return CommitDescriptor(generator, d, kTagPrimaryVolume, kVolumeDescriptorLength, sector);
}

int WriteImplementationUse(UdfGenerator* generator, uint32_t sector) {
  uint8_t* d = BeginSector(generator);
  Put32(d + 16, 1);  // volume descriptor sequence number
  WriteRegid(d + 20, "*UDF LV Info", kUdfRevisionSuffix);
  WriteCharspec(d + 52);
  PutLabel(generator, d + 116, 128);
  WriteRegid(d + 352, kImplementationId);
  return CommitDescriptor(generator, d, kTagImplementationUse, kVolumeDescriptorLength, sector);
}

int WritePartition(UdfGenerator* generator, uint32_t sector) {
  uint8_t* d = BeginSector(generator);
  Put32(d + 16, 2);  // volume descriptor sequence number
  Put16(d + 20, 1);  // flags: space allocated
  WriteRegid(d + 24, "+NSR02");
  Put32(d + 184, 1);  // access type: read only
  Put32(d + 188, kPartitionStart);
  Put32(d + 192, PartitionLength(generator));
  WriteRegid(d + 196, kImplementationId);
  return CommitDescriptor(generator, d, kTagPartition, kVolumeDescriptorLength, sector);
}

int WriteLogicalVolume(UdfGenerator* generator, uint32_t sector) {
  uint8_t* d = BeginSector(generator);
  Put32(d + 16, 3);  // volume descriptor sequence number
  WriteCharspec(d + 20);
  PutLabel(generator, d + 84, 128);
  Put32(d + 212, kSectorSize);
  WriteRegid(d + 216, kDomainId, kDomainSuffix);
  // The file set: its descriptor and the terminator after it.
  WriteExtent(d + 248, 2 * kSectorSize, generator->fileSetSector - kPartitionStart);
  Put32(d + 264, 6);  // map table length
  Put32(d + 268, 1);  // number of partition maps
  WriteRegid(d + 272, kImplementationId);
  WriteExtent(d + 432, 2 * kSectorSize, IntegritySector(generator));
  d[440] = 1;         // partition map type 1
  d[441] = 6;         // its length
  Put16(d + 442, 1);  // volume sequence number
  Put16(d + 444, 0);  // partition number
  return CommitDescriptor(generator, d, kTagLogicalVolume, kLogicalVolumeLength, sector);
}

int WriteUnallocatedSpace(UdfGenerator* generator, uint32_t sector) {
  uint8_t* d = BeginSector(generator);
  Put32(d + 16, 4);  // volume descriptor sequence number; no allocation descriptors
  return CommitDescriptor(generator, d, kTagUnallocatedSpace, kUnallocatedSpaceLength, sector);
}

int WriteIntegrity(UdfGenerator* generator) {
  const uint32_t sector = CurrentSector(generator);
  uint8_t* d = BeginSector(generator);
  PutTimestamp(generator, d + 16, generator->creationTime);
  Put32(d + 28, 1);                         // integrity type: close
  Put64(d + 40, generator->fileSetSector);  // unique ID above every File Entry's
  Put32(d + 72, 1);                         // number of partitions
  Put32(d + 76, 46);                        // length of implementation use
  Put32(d + 80, 0);                         // free space
  Put32(d + 84, PartitionLength(generator));
  WriteRegid(d + 88, kImplementationId);
  Put32(d + 120, generator->files);
  Put32(d + 124, generator->directories);
  Put16(d + 128, 0x0102);  // minimum UDF read revision
  Put16(d + 130, 0x0102);  // minimum UDF write revision
  Put16(d + 132, 0x0102);  // maximum UDF write revision
  return CommitDescriptor(generator, d, kTagIntegrity, kIntegrityLength, sector);
}

int WriteFileSetDescriptor(UdfGenerator* generator, uint32_t sector) {
  uint8_t* d = BeginSector(generator);
  PutTimestamp(generator, d + 16, generator->creationTime);
  Put16(d + 28, 3);  // interchange level
  Put16(d + 30, 3);  // maximum interchange level
  Put32(d + 32, 1);  // character set list
  Put32(d + 36, 1);  // maximum character set list
  WriteCharspec(d + 48);
  PutLabel(generator, d + 112, 128);
  WriteCharspec(d + 240);
  PutLabel(generator, d + 304, 32);
  WriteExtent(d + 400, kSectorSize, generator->root.entrySector - kPartitionStart);
  WriteRegid(d + 416, kDomainId, kDomainSuffix);
  return CommitDescriptor(generator, d, kTagFileSet, kVolumeDescriptorLength, sector - kPartitionStart);
}

}  // namespace

int WriteVolumeStart(UdfGenerator* generator) {
  const bool enforced = generator->enforcedDataEnd != 0;
  if (const int result = EmitZeroSectors(generator, 16)) return result;
  for (const char* identifier : {"BEA01", "NSR02", "TEA01"})
    if (const int result = WriteStructureDescriptor(generator, identifier)) return result;
  if (const int result = EmitZeroSectors(generator, (enforced ? 256 : 257) - 19)) return result;
  return enforced ? WriteAnchor(generator) : 0;
}

int WriteDescriptorSequence(UdfGenerator* generator, uint32_t firstSector) {
  using Writer = int (*)(UdfGenerator*, uint32_t);
  const Writer writers[] = {WritePrimaryVolume, WriteImplementationUse, WritePartition, WriteLogicalVolume,
                            WriteUnallocatedSpace};
  uint32_t sector = firstSector;
  for (Writer write : writers)
    if (const int result = write(generator, sector++)) return result;
  if (const int result = WriteTerminator(generator, sector)) return result;
  return EmitZeroSectors(generator, kSequenceSectors - kSequenceDescriptors);
}

int WriteFileSet(UdfGenerator* generator) {
  const uint32_t sector = CurrentSector(generator);
  if (generator->enforcedDataEnd == 0) {
    generator->fileSetSector = sector;
    generator->tailAnchorSector = sector + 2;
  }
  if (const int result = WriteFileSetDescriptor(generator, sector)) return result;
  return WriteTerminator(generator, sector + 1 - kPartitionStart);
}

int WriteVolumeTail(UdfGenerator* generator) {
  if (const int result = WriteAnchor(generator)) return result;
  if (const int result = WriteDescriptorSequence(generator, MainSequence(generator))) return result;
  if (const int result = WriteDescriptorSequence(generator, ReserveSequence(generator))) return result;
  if (const int result = WriteIntegrity(generator)) return result;
  if (const int result = WriteTerminator(generator, IntegritySector(generator) + 1)) return result;
  if (const int result = EmitZeroSectors(generator, kTailSectors - kIntegrityOffset - 3)) return result;
  return WriteAnchor(generator);
}
