#pragma once
// Numbers of the volume format that every part of the generator shares.
#include <cstdint>

constexpr uint32_t kSectorSize = 2048;
constexpr uint32_t kPartitionStart = 257;      // first sector of the partition; block 0
constexpr uint32_t kStartSectors = 257;        // sectors 0-256 before the partition's data
constexpr uint32_t kEndSectors = 259;          // from the File Set Descriptor to the last anchor
constexpr uint32_t kFixedSectors = kStartSectors + kEndSectors;
constexpr uint32_t kTailSectors = 257;         // from the tail anchor N to the last anchor, N + 256

// The longest extent a short_ad or long_ad can describe in whole blocks (30-bit length field).
constexpr uint32_t kMaxExtentBytes = 0x3FFFFFFF / kSectorSize * kSectorSize;
// A File Entry holds its allocation descriptors in the rest of its sector.
constexpr uint32_t kFileEntryFixedSize = 176;
constexpr uint32_t kMaxShortAds = (kSectorSize - kFileEntryFixedSize) / 8;
constexpr uint64_t kMaxFileBytes = uint64_t{kMaxShortAds} * kMaxExtentBytes;

// Descriptor tag identifiers.
enum TagId : uint16_t {
  kTagPrimaryVolume = 1,
  kTagAnchor = 2,
  kTagImplementationUse = 4,
  kTagPartition = 5,
  kTagLogicalVolume = 6,
  kTagUnallocatedSpace = 7,
  kTagTerminating = 8,
  kTagIntegrity = 9,
  kTagFileSet = 256,
  kTagFileIdentifier = 257,
  kTagFileEntry = 261,
};

// Lengths covered by the tags of the fixed-size descriptors.
constexpr uint32_t kVolumeDescriptorLength = 512;
constexpr uint32_t kLogicalVolumeLength = 446;
constexpr uint32_t kUnallocatedSpaceLength = 24;
constexpr uint32_t kIntegrityLength = 134;

constexpr uint32_t kIdentifierFixedSize = 38;  // a File Identifier Descriptor before its name
constexpr uint32_t kParentEntrySize = 40;
