#pragma once
// The drive's answers: commands that read something, each parsed into a record. A read returns a
// delivery error, -8 (no memory for the answer) or -1392 (a malformed answer); an answer with a SCSI
// status other than GOOD ends the read with 0 and `arrived` false, so that the caller's check judges
// the status. Answers that state their own length are read twice: a short probe, then all of it.
#include <cstdint>
#include <memory>

#include "drive/transport/scsi_transport.h"

// GET CONFIGURATION of feature 0 (MMC-5 5.3.1): the profiles the drive calls current, in its order.
struct ProfileList {
  bool arrived = false;
  uint32_t currentProfile = 0;  // header bytes 6-7
  uint32_t count = 0;
  uint16_t profiles[64] = {};
};
int ReadProfileList(DriveDevice* device, ScsiResult* result, ProfileList* list);

// GET CONFIGURATION of one feature: whether the drive calls it current.
struct FeatureState {
  bool arrived = false;
  bool current = false;
};
int ReadFeatureCurrent(DriveDevice* device, uint32_t feature, ScsiResult* result, FeatureState* state);

// READ TRACK INFORMATION (MMC-5 6.27.3).
struct TrackInformation {
  bool arrived = false;
  uint32_t track = 0;
  uint32_t session = 0;
  bool damage = false;
  bool fixedPacket = false;
  bool packet = false;
  bool blank = false;
  bool reserved = false;
  bool nextWritableValid = false;
  uint32_t start = 0;
  uint32_t nextWritable = 0;
  uint32_t freeBlocks = 0;
  uint32_t fixedPacketSize = 0;
};
int ParseTrackInformation(const uint8_t* data, uint32_t transferred, TrackInformation* track);
int ReadTrackInformation(DriveDevice* device, uint32_t track, ScsiResult* result, TrackInformation* info);

// One entry of the disc's OPC table: a speed in kB/s and its 6-byte OPC value.
struct OpcEntry {
  uint32_t speed = 0;
  uint8_t value[6] = {};
};

// READ DISC INFORMATION (MMC-5 6.22.3), with the OPC table.
struct DiscInformation {
  bool arrived = false;
  uint32_t status = 0;  // 0 empty, 1 incomplete, 2 complete, 3 other
  uint32_t lastTrackInLastSession = 0;
  uint32_t backgroundFormat = 0;
  uint32_t opcCount = 0;
  std::unique_ptr<OpcEntry[]> opcEntries;
};
int ParseDiscInformation(const uint8_t* data, uint32_t length, DiscInformation* disc);
int ReadDiscInformation(DriveDevice* device, ScsiResult* result, DiscInformation* disc);

// READ FORMAT CAPACITIES (MMC-5 6.24.3).
enum CapacityDescriptorType : uint32_t { UnformattedMedium = 1, FormattedMedium = 2, NoMediumPresent = 3 };
struct FormatDescriptor {
  uint32_t blocks = 0;
  uint32_t type = 0;       // format type, byte 4 bits 2-7
  uint32_t subtype = 0;    // byte 4 bits 0-1, where the drive offers a format in several sub-types
  uint32_t parameter = 0;  // type dependent parameter, bytes 5-7
};
struct FormatCapacities {
  bool arrived = false;
  uint32_t currentBlocks = 0;
  uint32_t currentType = 0;
  uint32_t count = 0;
  FormatDescriptor formats[32];
};
int ParseFormatCapacities(const uint8_t* data, FormatCapacities* capacities);
int ReadFormatCapacities(DriveDevice* device, ScsiResult* result, FormatCapacities* capacities);

// GET PERFORMANCE type 03h (MMC-5 6.8.2.5): the drive's write speeds. `chosen` is the first descriptor
// with the Exact bit, else the first one.
struct WriteSpeeds {
  bool arrived = false;
  uint32_t count = 0;
  uint32_t speed = 0;  // kB/s
  uint32_t endAddress = 0;
  uint32_t rotationControl = 0;
  bool exact = false;
};
int ParseWriteSpeeds(const uint8_t* data, uint32_t length, WriteSpeeds* speeds);
int ReadWriteSpeeds(DriveDevice* device, ScsiResult* result, WriteSpeeds* speeds);

// MODE SENSE (10) of one page (SPC-3 7.4): the whole answer, and where the page lies in it.
struct ModePage {
  bool arrived = false;
  std::unique_ptr<uint8_t[]> buffer;
  uint32_t pageOffset = 0;
  uint32_t pageLength = 0;
  uint32_t blockDescriptorLength = 0;
  uint8_t* page() const { return buffer.get() + pageOffset; }
};
int ReadModePage(DriveDevice* device, uint8_t pageCode, ScsiResult* result, ModePage* page);

// READ BUFFER CAPACITY (MMC-5 6.18.2.1), in bytes.
struct BufferCapacity {
  bool arrived = false;
  uint32_t length = 0;
  uint32_t blank = 0;
};
int ReadBufferCapacity(DriveDevice* device, ScsiResult* result, BufferCapacity* capacity);
