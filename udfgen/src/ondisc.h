#pragma once
// The on-disc structures of the volume, field by field as ECMA-167 (second edition structures,
// numbered as in the third edition) and OSTA UDF 1.02 define them. Every number is little-endian
// whatever the host's byte order (LittleEndian below), every struct has alignment 1, and the
// static_asserts pin each size and the offsets the format fixes. Code fills these fields by name.
#include <cstddef>
#include <cstdint>

// Sizes of the format.
constexpr uint32_t kSectorSize = 2048;     // sector and logical block
constexpr uint32_t kPartitionStart = 257;  // first sector of the partition; its block 0

// The longest extent a short_ad or long_ad describes in whole blocks (30-bit length field).
constexpr uint32_t kMaxExtentBytes = 0x3FFFFFFF / kSectorSize * kSectorSize;

// An unsigned number of sizeof(T) bytes, least significant first.
template <typename T>
struct LittleEndian {
  uint8_t bytes[sizeof(T)];

  LittleEndian& operator=(T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return *this;
  }
  operator T() const {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T{bytes[i]} << (8 * i));
    return value;
  }
};
using Le16 = LittleEndian<uint16_t>;
using Le32 = LittleEndian<uint32_t>;
using Le64 = LittleEndian<uint64_t>;

// Descriptor tag identifiers (ECMA-167 3/7.2.1, 4/7.2.1).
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

// Descriptor tag, ECMA-167 3/7.2.
struct DescriptorTag {
  Le16 identifier;
  Le16 version;
  uint8_t checksum;
  uint8_t reserved;
  Le16 serialNumber;
  Le16 crc;
  Le16 crcLength;
  Le32 location;
};
static_assert(sizeof(DescriptorTag) == 16);

// Character set specification, ECMA-167 1/7.2.1; UDF 1.02 allows only OSTA CS0.
struct CharSpec {
  uint8_t type;
  char information[63];
};
static_assert(sizeof(CharSpec) == 64);

// Timestamp, ECMA-167 1/7.3.
struct Timestamp {
  Le16 typeAndTimeZone;
  Le16 year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t centiseconds;
  uint8_t hundredsOfMicroseconds;
  uint8_t microseconds;
};
static_assert(sizeof(Timestamp) == 12);

// Entity identifier (regid), ECMA-167 1/7.4; the suffixes are UDF's (OSTA UDF 1.02, entity identifiers).
struct EntityId {
  uint8_t flags;
  char identifier[23];
  uint8_t suffix[8];
};
static_assert(sizeof(EntityId) == 32);

// extent_ad, ECMA-167 3/7.1: a byte length and an absolute sector.
struct ExtentAd {
  Le32 length;
  Le32 location;
};
static_assert(sizeof(ExtentAd) == 8);

// short_ad, ECMA-167 4/14.14.1: the top two bits of the length are the extent type (0: recorded).
struct ShortAd {
  Le32 length;
  Le32 position;  // partition-relative block
};
static_assert(sizeof(ShortAd) == 8);

// lb_addr, ECMA-167 4/7.1.
struct LbAddr {
  Le32 block;
  Le16 partition;
};
static_assert(sizeof(LbAddr) == 6);

// long_ad, ECMA-167 4/14.14.2.
struct LongAd {
  Le32 length;
  LbAddr location;
  uint8_t implementationUse[6];
};
static_assert(sizeof(LongAd) == 16);

// Volume Structure Descriptor ("BEA01", "NSR02", "TEA01"), ECMA-167 2/9.1; one sector.
struct VolumeStructureDescriptor {
  uint8_t type;
  char identifier[5];
  uint8_t version;
  uint8_t data[kSectorSize - 7];
};
static_assert(sizeof(VolumeStructureDescriptor) == kSectorSize);

// Anchor Volume Descriptor Pointer, ECMA-167 3/10.2.
struct AnchorVolumeDescriptorPointer {
  DescriptorTag tag;
  ExtentAd mainSequence;
  ExtentAd reserveSequence;
  uint8_t reserved[480];
};
static_assert(sizeof(AnchorVolumeDescriptorPointer) == 512);

// Primary Volume Descriptor, ECMA-167 3/10.1.
struct PrimaryVolumeDescriptor {
  DescriptorTag tag;
  Le32 sequenceNumber;
  Le32 primaryNumber;
  uint8_t volumeIdentifier[32];  // dstring
  Le16 volumeSequenceNumber;
  Le16 maxVolumeSequenceNumber;
  Le16 interchangeLevel;
  Le16 maxInterchangeLevel;
  Le32 characterSetList;
  Le32 maxCharacterSetList;
  uint8_t volumeSetIdentifier[128];  // dstring
  CharSpec descriptorCharset;
  CharSpec explanatoryCharset;
  ExtentAd volumeAbstract;
  ExtentAd copyrightNotice;
  EntityId applicationIdentifier;
  Timestamp recordingTime;
  EntityId implementationIdentifier;
  uint8_t implementationUse[64];
  Le32 predecessorLocation;
  Le16 flags;
  uint8_t reserved[22];
};
static_assert(sizeof(PrimaryVolumeDescriptor) == 512);
static_assert(offsetof(PrimaryVolumeDescriptor, volumeIdentifier) == 24);
static_assert(offsetof(PrimaryVolumeDescriptor, volumeSetIdentifier) == 72);
static_assert(offsetof(PrimaryVolumeDescriptor, recordingTime) == 376);
static_assert(offsetof(PrimaryVolumeDescriptor, implementationIdentifier) == 388);

// Implementation Use Volume Descriptor, ECMA-167 3/10.4, with UDF's Logical Volume Information in
// its implementation use area (OSTA UDF 1.02, Implementation Use Volume Descriptor).
struct ImplementationUseVolumeDescriptor {
  DescriptorTag tag;
  Le32 sequenceNumber;
  EntityId implementationIdentifier;  // "*UDF LV Info"
  CharSpec lviCharset;
  uint8_t logicalVolumeIdentifier[128];  // dstring
  uint8_t lvInfo1[36];
  uint8_t lvInfo2[36];
  uint8_t lvInfo3[36];
  EntityId implementationId;
  uint8_t implementationUse[128];
};
static_assert(sizeof(ImplementationUseVolumeDescriptor) == 512);
static_assert(offsetof(ImplementationUseVolumeDescriptor, logicalVolumeIdentifier) == 116);
static_assert(offsetof(ImplementationUseVolumeDescriptor, implementationId) == 352);

// Partition Descriptor, ECMA-167 3/10.5.
struct PartitionDescriptor {
  DescriptorTag tag;
  Le32 sequenceNumber;
  Le16 flags;
  Le16 number;
  EntityId contents;
  uint8_t contentsUse[128];
  Le32 accessType;
  Le32 startingLocation;
  Le32 length;
  EntityId implementationIdentifier;
  uint8_t implementationUse[128];
  uint8_t reserved[156];
};
static_assert(sizeof(PartitionDescriptor) == 512);
static_assert(offsetof(PartitionDescriptor, accessType) == 184);
static_assert(offsetof(PartitionDescriptor, implementationIdentifier) == 196);

// Type 1 Partition Map, ECMA-167 3/10.7.2.
struct Type1PartitionMap {
  uint8_t type;
  uint8_t length;
  Le16 volumeSequenceNumber;
  Le16 partitionNumber;
};
static_assert(sizeof(Type1PartitionMap) == 6);

// Logical Volume Descriptor, ECMA-167 3/10.6, with its one partition map. Its contents use holds
// the File Set Descriptor's location (OSTA UDF 1.02, Logical Volume Descriptor).
struct LogicalVolumeDescriptor {
  DescriptorTag tag;
  Le32 sequenceNumber;
  CharSpec descriptorCharset;
  uint8_t logicalVolumeIdentifier[128];  // dstring
  Le32 logicalBlockSize;
  EntityId domainIdentifier;
  LongAd fileSetLocation;
  Le32 mapTableLength;
  Le32 numberOfPartitionMaps;
  EntityId implementationIdentifier;
  uint8_t implementationUse[128];
  ExtentAd integritySequence;
  Type1PartitionMap partitionMap;
};
static_assert(sizeof(LogicalVolumeDescriptor) == 446);
static_assert(offsetof(LogicalVolumeDescriptor, domainIdentifier) == 216);
static_assert(offsetof(LogicalVolumeDescriptor, fileSetLocation) == 248);
static_assert(offsetof(LogicalVolumeDescriptor, integritySequence) == 432);

// Unallocated Space Descriptor, ECMA-167 3/10.8, without allocation descriptors.
struct UnallocatedSpaceDescriptor {
  DescriptorTag tag;
  Le32 sequenceNumber;
  Le32 numberOfAllocationDescriptors;
};
static_assert(sizeof(UnallocatedSpaceDescriptor) == 24);

// Terminating Descriptor, ECMA-167 3/10.9 and 4/14.2.
struct TerminatingDescriptor {
  DescriptorTag tag;
  uint8_t reserved[496];
};
static_assert(sizeof(TerminatingDescriptor) == 512);

// Logical Volume Header Descriptor, ECMA-167 4/14.15: the contents use of the integrity descriptor.
struct LogicalVolumeHeader {
  Le64 uniqueId;
  uint8_t reserved[24];
};
static_assert(sizeof(LogicalVolumeHeader) == 32);

// Logical Volume Integrity Descriptor, ECMA-167 3/10.10, for one partition, with UDF's
// implementation use (OSTA UDF 1.02, Logical Volume Integrity Descriptor).
struct LogicalVolumeIntegrityDescriptor {
  DescriptorTag tag;
  Timestamp recordingTime;
  Le32 integrityType;
  ExtentAd nextIntegrityExtent;
  LogicalVolumeHeader header;
  Le32 numberOfPartitions;
  Le32 lengthOfImplementationUse;
  Le32 freeSpaceTable;
  Le32 sizeTable;
  EntityId implementationId;
  Le32 numberOfFiles;
  Le32 numberOfDirectories;
  Le16 minUdfReadRevision;
  Le16 minUdfWriteRevision;
  Le16 maxUdfWriteRevision;
};
static_assert(sizeof(LogicalVolumeIntegrityDescriptor) == 134);
static_assert(offsetof(LogicalVolumeIntegrityDescriptor, header) == 40);
static_assert(offsetof(LogicalVolumeIntegrityDescriptor, implementationId) == 88);
constexpr uint32_t kIntegrityImplementationUseLength =
    sizeof(LogicalVolumeIntegrityDescriptor) - offsetof(LogicalVolumeIntegrityDescriptor, implementationId);

// File Set Descriptor, ECMA-167 4/14.1.
struct FileSetDescriptor {
  DescriptorTag tag;
  Timestamp recordingTime;
  Le16 interchangeLevel;
  Le16 maxInterchangeLevel;
  Le32 characterSetList;
  Le32 maxCharacterSetList;
  Le32 fileSetNumber;
  Le32 fileSetDescriptorNumber;
  CharSpec logicalVolumeIdentifierCharset;
  uint8_t logicalVolumeIdentifier[128];  // dstring
  CharSpec fileSetCharset;
  uint8_t fileSetIdentifier[32];  // dstring
  uint8_t copyrightFileIdentifier[32];
  uint8_t abstractFileIdentifier[32];
  LongAd rootDirectoryIcb;
  EntityId domainIdentifier;
  LongAd nextExtent;
  uint8_t reserved[48];
};
static_assert(sizeof(FileSetDescriptor) == 512);
static_assert(offsetof(FileSetDescriptor, fileSetIdentifier) == 304);
static_assert(offsetof(FileSetDescriptor, rootDirectoryIcb) == 400);
static_assert(offsetof(FileSetDescriptor, domainIdentifier) == 416);

// File Identifier Descriptor, ECMA-167 4/14.4: these 38 bytes, then the identifier, then zeros up
// to a multiple of 4.
struct FileIdentifierDescriptor {
  DescriptorTag tag;
  Le16 fileVersionNumber;
  uint8_t characteristics;
  uint8_t identifierLength;
  LongAd icb;
  Le16 implementationUseLength;
};
static_assert(sizeof(FileIdentifierDescriptor) == 38);
constexpr uint32_t kParentEntrySize = 40;  // the parent entry: no identifier, padded to 4

// File characteristics, ECMA-167 4/14.4.3.
constexpr uint8_t kCharacteristicDirectory = 2;
constexpr uint8_t kCharacteristicParent = 8;

// ICB tag, ECMA-167 4/14.6.
struct IcbTag {
  Le32 priorRecordedDirectEntries;
  Le16 strategyType;
  uint8_t strategyParameter[2];
  Le16 maxEntries;
  uint8_t reserved;
  uint8_t fileType;
  LbAddr parentIcb;
  Le16 flags;
};
static_assert(sizeof(IcbTag) == 20);

// File Entry, ECMA-167 4/14.9, with short allocation descriptors filling the rest of its sector.
struct FileEntry {
  DescriptorTag tag;
  IcbTag icbTag;
  Le32 uid;
  Le32 gid;
  Le32 permissions;
  Le16 fileLinkCount;
  uint8_t recordFormat;
  uint8_t recordDisplayAttributes;
  Le32 recordLength;
  Le64 informationLength;
  Le64 logicalBlocksRecorded;
  Timestamp accessTime;
  Timestamp modificationTime;
  Timestamp attributeTime;
  Le32 checkpoint;
  LongAd extendedAttributeIcb;
  EntityId implementationIdentifier;
  Le64 uniqueId;
  Le32 lengthOfExtendedAttributes;
  Le32 lengthOfAllocationDescriptors;
  ShortAd allocationDescriptors[(kSectorSize - 176) / sizeof(ShortAd)];
};
constexpr uint32_t kFileEntryFixedSize = offsetof(FileEntry, allocationDescriptors);
static_assert(kFileEntryFixedSize == 176);
static_assert(offsetof(FileEntry, informationLength) == 56);
static_assert(offsetof(FileEntry, uniqueId) == 160);
static_assert(sizeof(FileEntry) == kSectorSize);

// A File Entry describes at most this many extents, and so at most this many bytes.
constexpr uint32_t kMaxShortAds = sizeof(FileEntry::allocationDescriptors) / sizeof(ShortAd);
constexpr uint64_t kMaxFileBytes = uint64_t{kMaxShortAds} * kMaxExtentBytes;

// ICB file types, ECMA-167 4/14.6.6.
constexpr uint8_t kFileTypeDirectory = 4;
constexpr uint8_t kFileTypeFile = 5;
