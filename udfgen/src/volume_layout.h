#pragma once
// Where every volume-level structure lies: the sector map of every image, as tables that the
// writers below walk. Between the start and the tail lies the partition (from sector 257): file
// data, metadata (the tree's File Entries and directories), then the File Set Descriptor at F and
// its Terminating Descriptor; the tail starts at N = F + 2.
#include <cstdint>

#include "ondisc.h"

struct UdfGenerator;

enum class Structure : uint8_t {
  Zero,                  // zero sectors
  BeginningExtended,     // Volume Structure Descriptors: "BEA01"
  Nsr,                   // "NSR02"
  TerminatingExtended,   // "TEA01"
  Anchor,                // Anchor Volume Descriptor Pointer
  AnchorIfSizeEnforced,  // an anchor when the size is enforced, else zero
  MainSequence,          // Volume Descriptor Sequence at N+1
  ReserveSequence,       // the same at N+17
  Integrity,             // Logical Volume Integrity Descriptor
  Terminator,            // Terminating Descriptor
  PrimaryVolume,         // the descriptors of one sequence
  ImplementationUse,
  Partition,
  LogicalVolume,
  UnallocatedSpace,
};

// `count` sectors of one structure from `first`, counted from the table's base sector.
struct Placement {
  uint32_t first;
  uint32_t count;
  Structure what;
};

// Sectors 0 to 256, from sector 0.
constexpr Placement kVolumeStart[] = {
    {0, 16, Structure::Zero},  // the system area
    {16, 1, Structure::BeginningExtended},
    {17, 1, Structure::Nsr},
    {18, 1, Structure::TerminatingExtended},
    {19, 237, Structure::Zero},
    {256, 1, Structure::AnchorIfSizeEnforced},
};

// From the tail anchor N to the last sector of the volume, N + 256.
constexpr Placement kVolumeTail[] = {
    {0, 1, Structure::Anchor},     {1, 16, Structure::MainSequence}, {17, 16, Structure::ReserveSequence},
    {33, 1, Structure::Integrity}, {34, 1, Structure::Terminator},  // ends the integrity sequence
    {35, 221, Structure::Zero},    {256, 1, Structure::Anchor},
};

// One volume descriptor sequence, from its first sector.
constexpr Placement kDescriptorSequence[] = {
    {0, 1, Structure::PrimaryVolume}, {1, 1, Structure::ImplementationUse}, {2, 1, Structure::Partition},
    {3, 1, Structure::LogicalVolume}, {4, 1, Structure::UnallocatedSpace},  {5, 1, Structure::Terminator},
    {6, 10, Structure::Zero},
};

template <std::size_t N>
constexpr uint32_t SectorsOf(const Placement (&table)[N]) {
  uint32_t next = 0;
  for (const Placement& placement : table) {
    if (placement.first != next) return 0;  // a gap or an overlap: the sum below fails
    next += placement.count;
  }
  return next;
}

template <std::size_t N>
constexpr uint32_t FirstOf(const Placement (&table)[N], Structure what) {
  for (const Placement& placement : table)
    if (placement.what == what) return placement.first;
  return 0;
}

constexpr uint32_t kStartSectors = SectorsOf(kVolumeStart);
constexpr uint32_t kTailSectors = SectorsOf(kVolumeTail);
constexpr uint32_t kSequenceSectors = SectorsOf(kDescriptorSequence);
// From N.
constexpr uint32_t kMainSequenceOffset = FirstOf(kVolumeTail, Structure::MainSequence);
constexpr uint32_t kReserveSequenceOffset = FirstOf(kVolumeTail, Structure::ReserveSequence);
constexpr uint32_t kIntegrityOffset = FirstOf(kVolumeTail, Structure::Integrity);
// The File Set Descriptor and its terminator, then the tail.
constexpr uint32_t kEndSectors = 2 + kTailSectors;
constexpr uint32_t kFixedSectors = kStartSectors + kEndSectors;
static_assert(kStartSectors == kPartitionStart && kTailSectors == 257 && kSequenceSectors == 16);
static_assert(kFixedSectors == 516);

// The writers. Each emits its sectors at the generator's current position.
int WriteVolumeStart(UdfGenerator* generator);
// At the current sector, which becomes F unless the size is enforced: the File Set Descriptor and
// its Terminating Descriptor.
int WriteFileSet(UdfGenerator* generator);
int WriteVolumeTail(UdfGenerator* generator);
// After the flush of a volume whose size was not enforced, on an output written anywhere (a
// rewritable disc): the anchor of sector 256 that the front-to-back stream left out, so that readers
// that look there (the end of a disc is the drive's, not the volume's) find the volume.
constexpr uint32_t kFirstAnchorSector = 256;
int PlaceFirstAnchor(UdfGenerator* generator);
