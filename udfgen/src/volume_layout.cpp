// The volume-level structures around the partition's data, written by walking the sector map of
// volume_layout.h. A run of zero sectors is emitted as one run, so an output that can skip gets it
// as one skip.
#include "volume_layout.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "generator.h"

namespace {

uint32_t PartitionLength(const UdfGenerator* g) {
  return g->tailAnchorSector - kPartitionStart;
}

void PutLabel(const UdfGenerator* g, uint8_t* field, uint32_t size) {
  WriteDstring(field, size, g->label, g->params.labelLength);
}

template <typename Descriptor>
int Commit(UdfGenerator* g, Descriptor& descriptor, TagId tagId, uint32_t length, uint32_t location) {
  FinishDescriptor(descriptor, tagId, length, location, g->encoding);
  return g->output.CommitSector();
}

int WriteStructureDescriptor(UdfGenerator* g, const char* identifier) {
  auto& d = g->output.BeginDescriptor<VolumeStructureDescriptor>();
  std::memcpy(d.identifier, identifier, sizeof d.identifier);  // structure type 0
  d.version = 1;
  return g->output.CommitSector();
}

void FillAnchor(const UdfGenerator* g, AnchorVolumeDescriptorPointer& d, uint32_t sector) {
  const uint32_t sequenceBytes = kSequenceSectors * kSectorSize;
  WriteExtent(d.mainSequence, sequenceBytes, g->tailAnchorSector + kMainSequenceOffset);
  WriteExtent(d.reserveSequence, sequenceBytes, g->tailAnchorSector + kReserveSequenceOffset);
  FinishDescriptor(d, kTagAnchor, sizeof d, sector, g->encoding);
}

int WriteAnchor(UdfGenerator* g, uint32_t sector) {
  FillAnchor(g, g->output.BeginDescriptor<AnchorVolumeDescriptorPointer>(), sector);
  return g->output.CommitSector();
}

int WriteTerminator(UdfGenerator* g, uint32_t location) {
  auto& d = g->output.BeginDescriptor<TerminatingDescriptor>();
  return Commit(g, d, kTagTerminating, sizeof d, location);
}

uint32_t UnixSeconds(FILETIME time) {
  const uint64_t ticks = (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<uint32_t>((ticks - 116444736000000000ULL) / 10000000);
}

int WritePrimaryVolume(UdfGenerator* g, uint32_t sector) {
  auto& d = g->output.BeginDescriptor<PrimaryVolumeDescriptor>();
  PutLabel(g, d.volumeIdentifier, sizeof d.volumeIdentifier);
  d.volumeSequenceNumber = 1;
  d.maxVolumeSequenceNumber = 1;
  d.interchangeLevel = 2;
  d.maxInterchangeLevel = 3;
  d.characterSetList = 1;
  d.maxCharacterSetList = 1;
  // The volume set identifier: creation time and now, each as hexadecimal seconds since 1970.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  char text[17];
  std::snprintf(text, sizeof text, "%08X%08X", UnixSeconds(g->creationTime), UnixSeconds(now));
  WCHAR units[16];
  for (int i = 0; i < 16; ++i) units[i] = static_cast<WCHAR>(text[i]);
  WriteDstring(d.volumeSetIdentifier, units, 16);
  WriteCharspec(d.descriptorCharset);
  WriteCharspec(d.explanatoryCharset);
  BuildTimestamp(g->creationTime, g->encoding.zoneOffset, d.recordingTime);
  WriteRegid(d.implementationIdentifier, kImplementationId);
  return Commit(g, d, kTagPrimaryVolume, sizeof d, sector);
}

int WriteImplementationUse(UdfGenerator* g, uint32_t sector) {
  auto& d = g->output.BeginDescriptor<ImplementationUseVolumeDescriptor>();
  d.sequenceNumber = 1;
  WriteRegid(d.implementationIdentifier, kLvInfoId, kUdfRevisionSuffix);
  WriteCharspec(d.lviCharset);
  PutLabel(g, d.logicalVolumeIdentifier, sizeof d.logicalVolumeIdentifier);
  WriteRegid(d.implementationId, kImplementationId);
  return Commit(g, d, kTagImplementationUse, sizeof d, sector);
}

int WritePartition(UdfGenerator* g, uint32_t sector) {
  auto& d = g->output.BeginDescriptor<PartitionDescriptor>();
  d.sequenceNumber = 2;
  d.flags = 1;  // space allocated
  WriteRegid(d.contents, kPartitionContentsId);
  d.accessType = 1;  // read only
  d.startingLocation = kPartitionStart;
  d.length = PartitionLength(g);
  WriteRegid(d.implementationIdentifier, kImplementationId);
  return Commit(g, d, kTagPartition, sizeof d, sector);
}

int WriteLogicalVolume(UdfGenerator* g, uint32_t sector) {
  auto& d = g->output.BeginDescriptor<LogicalVolumeDescriptor>();
  d.sequenceNumber = 3;
  WriteCharspec(d.descriptorCharset);
  PutLabel(g, d.logicalVolumeIdentifier, sizeof d.logicalVolumeIdentifier);
  d.logicalBlockSize = kSectorSize;
  WriteRegid(d.domainIdentifier, kDomainId, kDomainSuffix);
  // The file set: its descriptor and the terminator after it.
  WriteExtent(d.fileSetLocation, 2 * kSectorSize, g->fileSetSector - kPartitionStart);
  d.mapTableLength = sizeof d.partitionMap;
  d.numberOfPartitionMaps = 1;
  WriteRegid(d.implementationIdentifier, kImplementationId);
  WriteExtent(d.integritySequence, 2 * kSectorSize, g->tailAnchorSector + kIntegrityOffset);
  d.partitionMap.type = 1;
  d.partitionMap.length = sizeof d.partitionMap;
  d.partitionMap.volumeSequenceNumber = 1;
  d.partitionMap.partitionNumber = 0;
  return Commit(g, d, kTagLogicalVolume, sizeof d, sector);
}

int WriteUnallocatedSpace(UdfGenerator* g, uint32_t sector) {
  auto& d = g->output.BeginDescriptor<UnallocatedSpaceDescriptor>();
  d.sequenceNumber = 4;  // no allocation descriptors
  return Commit(g, d, kTagUnallocatedSpace, sizeof d, sector);
}

int WriteIntegrity(UdfGenerator* g, uint32_t sector) {
  auto& d = g->output.BeginDescriptor<LogicalVolumeIntegrityDescriptor>();
  BuildTimestamp(g->creationTime, g->encoding.zoneOffset, d.recordingTime);
  d.integrityType = 1;                   // close
  d.header.uniqueId = g->fileSetSector;  // above every File Entry's unique ID
  d.numberOfPartitions = 1;
  d.lengthOfImplementationUse = kIntegrityImplementationUseLength;
  d.freeSpaceTable = 0;
  d.sizeTable = PartitionLength(g);
  WriteRegid(d.implementationId, kImplementationId);
  d.numberOfFiles = g->tree.files();
  d.numberOfDirectories = g->tree.directories();
  d.minUdfReadRevision = kUdfRevision;
  d.minUdfWriteRevision = kUdfRevision;
  d.maxUdfWriteRevision = kUdfRevision;
  return Commit(g, d, kTagIntegrity, sizeof d, sector);
}

int WriteFileSetDescriptor(UdfGenerator* g, uint32_t sector) {
  auto& d = g->output.BeginDescriptor<FileSetDescriptor>();
  BuildTimestamp(g->creationTime, g->encoding.zoneOffset, d.recordingTime);
  d.interchangeLevel = 3;
  d.maxInterchangeLevel = 3;
  d.characterSetList = 1;
  d.maxCharacterSetList = 1;
  WriteCharspec(d.logicalVolumeIdentifierCharset);
  PutLabel(g, d.logicalVolumeIdentifier, sizeof d.logicalVolumeIdentifier);
  WriteCharspec(d.fileSetCharset);
  PutLabel(g, d.fileSetIdentifier, sizeof d.fileSetIdentifier);
  WriteExtent(d.rootDirectoryIcb, kSectorSize, g->tree.root().entrySector - kPartitionStart);
  WriteRegid(d.domainIdentifier, kDomainId, kDomainSuffix);
  return Commit(g, d, kTagFileSet, sizeof d, sector - kPartitionStart);
}

// Walks a table of the sector map from `base`, collecting neighbouring zero sectors into one run.
class MapWriter {
 public:
  explicit MapWriter(UdfGenerator* g) : g_(g) {}

  template <std::size_t N>
  int Write(const Placement (&table)[N], uint32_t base) {
    for (const Placement& placement : table)
      if (const int result = Write(placement.what, base + placement.first, placement.count)) return result;
    return EmitZeros();
  }

 private:
  int EmitZeros() {
    const uint32_t count = zeros_;
    zeros_ = 0;
    return g_->output.EmitZeroSectors(count);
  }

  int Write(Structure what, uint32_t sector, uint32_t count) {
    const bool enforced = g_->enforcedDataEnd != 0;
    if (what == Structure::Zero || (what == Structure::AnchorIfSizeEnforced && !enforced)) {
      zeros_ += count;
      return 0;
    }
    if (const int result = EmitZeros()) return result;
    switch (what) {
      case Structure::BeginningExtended:
        return WriteStructureDescriptor(g_, "BEA01");
      case Structure::Nsr:
        return WriteStructureDescriptor(g_, "NSR02");
      case Structure::TerminatingExtended:
        return WriteStructureDescriptor(g_, "TEA01");
      case Structure::Anchor:
      case Structure::AnchorIfSizeEnforced:
        return WriteAnchor(g_, sector);
      case Structure::MainSequence:
      case Structure::ReserveSequence:
        return Write(kDescriptorSequence, sector);
      case Structure::Integrity:
        return WriteIntegrity(g_, sector);
      case Structure::Terminator:
        return WriteTerminator(g_, sector);
      case Structure::PrimaryVolume:
        return WritePrimaryVolume(g_, sector);
      case Structure::ImplementationUse:
        return WriteImplementationUse(g_, sector);
      case Structure::Partition:
        return WritePartition(g_, sector);
      case Structure::LogicalVolume:
        return WriteLogicalVolume(g_, sector);
      case Structure::UnallocatedSpace:
        return WriteUnallocatedSpace(g_, sector);
      case Structure::Zero:
        break;
    }
    return 0;
  }

  UdfGenerator* g_;
  uint32_t zeros_ = 0;
};

}  // namespace

int WriteVolumeStart(UdfGenerator* generator) {
  return MapWriter(generator).Write(kVolumeStart, 0);
}

int WriteFileSet(UdfGenerator* generator) {
  const uint32_t sector = generator->output.CurrentSector();
  if (generator->enforcedDataEnd == 0) {
    generator->fileSetSector = sector;
    generator->tailAnchorSector = sector + 2;
  }
  if (const int result = WriteFileSetDescriptor(generator, sector)) return result;
  return WriteTerminator(generator, sector + 1 - kPartitionStart);
}

int PlaceFirstAnchor(UdfGenerator* generator) {
  alignas(16) uint8_t sector[kSectorSize] = {};
  FillAnchor(generator, *new (sector) AnchorVolumeDescriptorPointer, kFirstAnchorSector);
  return generator->output.PlaceSector(kFirstAnchorSector, sector);
}

int WriteVolumeTail(UdfGenerator* generator) {
  return MapWriter(generator).Write(kVolumeTail, generator->tailAnchorSector);
}
