#pragma once
// The command catalogue: every command the drive layer sends, as a CDB template and a builder that
// fills the template's variable fields. Clauses are those of SPC-3 (primary commands) and MMC-5
// (multimedia commands). Data buffers belong to the caller.
#include <cstdint>
#include <cstring>

#include "drive/commands/big_endian.h"
#include "drive/transport/scsi_transport.h"

struct CdbTemplate {
  uint8_t length;
  uint8_t bytes[12];
};

inline ScsiRequest FromTemplate(const CdbTemplate& cdb, void* data = nullptr, uint32_t length = 0,
                                ScsiDirection direction = ScsiDataIn) {
  ScsiRequest request;
  request.cdbLength = cdb.length;
  std::memcpy(request.cdb, cdb.bytes, cdb.length);
  request.data = data;
  request.transferLength = data != nullptr ? length : 0;
  request.direction = data != nullptr ? uint32_t{direction} : 0u;
  return request;
}

// TEST UNIT READY (SPC-3 6.33).
constexpr CdbTemplate kTestUnitReady = {6, {0x00, 0, 0, 0, 0, 0}};
inline ScsiRequest TestUnitReadyCommand() {
  return FromTemplate(kTestUnitReady);
}

// REZERO UNIT (SCSI-2 direct-access devices; drives still accept it as a seek to the start).
constexpr CdbTemplate kRezeroUnit = {6, {0x01, 0, 0, 0, 0, 0}};
inline ScsiRequest RezeroUnitCommand() {
  return FromTemplate(kRezeroUnit);
}

// REQUEST SENSE (SPC-3 6.27): 18 bytes of fixed-format sense data.
constexpr CdbTemplate kRequestSense = {6, {0x03, 0, 0, 0, kSenseLength, 0}};
inline ScsiRequest RequestSenseCommand(uint8_t* sense) {
  return FromTemplate(kRequestSense, sense, kSenseLength);
}

// Format types of FORMAT UNIT and READ FORMAT CAPACITIES (MMC-5 6.5.4).
enum FormatType : uint32_t {
  FormatTypeFull = 0x00,                 // DVD-RAM: full format
  FormatTypeRestrictedOverwrite = 0x10,  // DVD-RW: full format to restricted overwrite
  FormatTypeQuickGrow = 0x13,            // DVD-RW: grow a quick-formatted session
  FormatTypeQuick = 0x15,                // DVD-RW: quick format
  FormatTypePlusRw = 0x26,               // DVD+RW: full format (in the background)
  FormatTypeBdReSpare = 0x30,            // BD-RE: with spare areas
  FormatTypeBdrSpare = 0x32,             // BD-R: sequential recording with spare areas
};
// Format sub-type of BD-RE's type 30h (MMC-6 FORMAT UNIT, type 30h): formatted without certification.
constexpr uint32_t kBdReNoCertification = 1;

// FORMAT UNIT (MMC-5 6.5): FmtData with format code 001b, and CmpList (0x19) for a complete list.
constexpr uint32_t kFormatListLength = 12;
constexpr CdbTemplate kFormatUnit = {6, {0x04, 0x11, 0, 0, 0, 0}};
inline ScsiRequest FormatUnitCommand(bool completeList, uint8_t* parameterList) {
  ScsiRequest request = FromTemplate(kFormatUnit, parameterList, kFormatListLength, ScsiDataOut);
  if (completeList) request.cdb[1] = 0x19;
  return request;
}

// INQUIRY (SPC-3 6.4): the standard data, 96 bytes.
constexpr uint32_t kInquiryLength = 96;
constexpr CdbTemplate kInquiry = {6, {0x12, 0, 0, 0, kInquiryLength, 0}};
inline ScsiRequest InquiryCommand(uint8_t* data) {
  return FromTemplate(kInquiry, data, kInquiryLength);
}

// START STOP UNIT (MMC-5 6.40): Start and LoEj bits in byte 4.
enum StartStopAction : uint8_t { StopDisc = 0, StartDisc = 1, EjectDisc = 2, LoadDisc = 3 };
constexpr CdbTemplate kStartStopUnit = {6, {0x1B, 0, 0, 0, 0, 0}};
inline ScsiRequest StartStopUnitCommand(bool immediate, StartStopAction action) {
  ScsiRequest request = FromTemplate(kStartStopUnit);
  request.cdb[1] = immediate ? 0x01 : 0x00;
  request.cdb[4] = action;
  return request;
}

// READ FORMAT CAPACITIES (MMC-5 6.24).
constexpr CdbTemplate kReadFormatCapacities = {10, {0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest ReadFormatCapacitiesCommand(uint8_t* data, uint32_t length) {
  ScsiRequest request = FromTemplate(kReadFormatCapacities, data, length);
  PutBig16(request.cdb + 7, length);
  return request;
}

// READ (10) (MMC-5, after SBC-2): blocks of 2048 bytes.
constexpr CdbTemplate kRead10 = {10, {0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest Read10Command(uint32_t address, uint32_t blocks, void* data) {
  ScsiRequest request = FromTemplate(kRead10, data, blocks * 2048);
  PutBig32(request.cdb + 2, address);
  PutBig16(request.cdb + 7, blocks);
  return request;
}

// WRITE (10) (MMC-5, after SBC-2): blocks of 2048 bytes at a logical block address.
constexpr CdbTemplate kWrite10 = {10, {0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest Write10Command(uint32_t address, uint32_t blocks, const void* data) {
  ScsiRequest request = FromTemplate(kWrite10, const_cast<void*>(data), blocks * 2048, ScsiDataOut);
  PutBig32(request.cdb + 2, address);
  PutBig16(request.cdb + 7, blocks);
  return request;
}

// SYNCHRONIZE CACHE (MMC-5 6.41): Immed is bit 1 of byte 1.
constexpr CdbTemplate kSynchronizeCache = {10, {0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest SynchronizeCacheCommand(bool immediate) {
  ScsiRequest request = FromTemplate(kSynchronizeCache);
  request.cdb[1] = immediate ? 0x02 : 0x00;
  return request;
}

// GET CONFIGURATION (MMC-5 6.6) with RT = 10b: the feature header and the one feature asked for.
constexpr CdbTemplate kGetConfiguration = {10, {0x46, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest GetConfigurationCommand(uint32_t feature, uint8_t* data, uint32_t length) {
  ScsiRequest request = FromTemplate(kGetConfiguration, data, length);
  PutBig16(request.cdb + 2, feature);
  PutBig16(request.cdb + 7, length);
  return request;
}

// READ DISC INFORMATION (MMC-5 6.22), data type 000b (standard disc information).
constexpr CdbTemplate kReadDiscInformation = {10, {0x51, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest ReadDiscInformationCommand(uint8_t* data, uint32_t length) {
  ScsiRequest request = FromTemplate(kReadDiscInformation, data, length);
  PutBig16(request.cdb + 7, length);
  return request;
}

// READ TRACK INFORMATION (MMC-5 6.27), address type 01b (a track number), 48 bytes.
constexpr uint32_t kTrackInformationLength = 48;
constexpr CdbTemplate kReadTrackInformation = {10, {0x52, 0x01, 0, 0, 0, 0, 0, 0, kTrackInformationLength, 0}};
inline ScsiRequest ReadTrackInformationCommand(uint32_t track, uint8_t* data) {
  ScsiRequest request = FromTemplate(kReadTrackInformation, data, kTrackInformationLength);
  PutBig32(request.cdb + 2, track);
  return request;
}

// RESERVE TRACK (MMC-5 6.30): a reservation size in blocks (ARSV = 0).
constexpr CdbTemplate kReserveTrack = {10, {0x53, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest ReserveTrackCommand(uint32_t blocks) {
  ScsiRequest request = FromTemplate(kReserveTrack);
  PutBig32(request.cdb + 5, blocks);
  return request;
}

// SEND OPC INFORMATION (MMC-5 6.36): with one 8-byte OPC table entry, or with DoOpc set and none.
constexpr uint32_t kOpcEntryLength = 8;
constexpr CdbTemplate kSendOpcInformation = {10, {0x54, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest SendOpcInformationCommand(uint8_t* entry) {
  ScsiRequest request = FromTemplate(kSendOpcInformation, entry, kOpcEntryLength, ScsiDataOut);
  if (entry == nullptr)
    request.cdb[1] = 0x01;
  else
    request.cdb[8] = kOpcEntryLength;
  return request;
}

// MODE SELECT (10) (SPC-3 6.8), PF set.
constexpr CdbTemplate kModeSelect10 = {10, {0x55, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest ModeSelect10Command(uint8_t* parameters, uint32_t length) {
  ScsiRequest request = FromTemplate(kModeSelect10, parameters, length, ScsiDataOut);
  PutBig16(request.cdb + 7, length);
  return request;
}

// MODE SENSE (10) (SPC-3 6.10): current values of one page.
constexpr CdbTemplate kModeSense10 = {10, {0x5A, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest ModeSense10Command(uint8_t page, uint8_t* data, uint32_t length) {
  ScsiRequest request = FromTemplate(kModeSense10, data, length);
  request.cdb[2] = page & 0x3F;
  PutBig16(request.cdb + 7, length);
  return request;
}

// CLOSE TRACK/SESSION (MMC-5 6.3): a close function and a track number.
enum CloseFunction : uint8_t {
  CloseTrack = 1,
  CloseSession = 2,
  CloseRestrictedOverwriteFinal = 3,  // DVD-RW restricted overwrite, final close
  FinalizePlusR = 5,                  // DVD+R, DVD+R DL: close the session and finalise the disc
  FinalizeBdr = 6,                    // BD-R, HD DVD-R: close the session and finalise the disc
};
constexpr CdbTemplate kCloseTrackSession = {10, {0x5B, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest CloseTrackSessionCommand(bool immediate, CloseFunction function, uint32_t track) {
  ScsiRequest request = FromTemplate(kCloseTrackSession);
  request.cdb[1] = immediate ? 0x01 : 0x00;
  request.cdb[2] = function;
  PutBig16(request.cdb + 4, track);
  return request;
}

// READ BUFFER CAPACITY (MMC-5 6.18), in bytes: 12 bytes of answer in a 16-byte allocation.
constexpr uint32_t kBufferCapacityLength = 16;
constexpr CdbTemplate kReadBufferCapacity = {10, {0x5C, 0, 0, 0, 0, 0, 0, 0, kBufferCapacityLength, 0}};
inline ScsiRequest ReadBufferCapacityCommand(uint8_t* data) {
  return FromTemplate(kReadBufferCapacity, data, kBufferCapacityLength);
}

// BLANK (MMC-5 6.2): immediate, blanking type 001b (minimal blank).
constexpr CdbTemplate kBlank = {12, {0xA1, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest BlankMinimalCommand() {
  return FromTemplate(kBlank);
}

// GET PERFORMANCE (MMC-5 6.8), type 03h: write speed descriptors.
constexpr uint32_t kPerformanceHeaderLength = 8;
constexpr uint32_t kWriteSpeedDescriptorLength = 16;
constexpr CdbTemplate kGetPerformance = {12, {0xAC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0}};
inline ScsiRequest GetPerformanceCommand(uint8_t* data, uint32_t length) {
  ScsiRequest request = FromTemplate(kGetPerformance, data, length);
  PutBig16(request.cdb + 8, (length - kPerformanceHeaderLength) / kWriteSpeedDescriptorLength);
  return request;
}

// SET CD SPEED (MMC-5 6.37): read speed 0xFFFF (as fast as possible), a write speed in kB/s.
constexpr CdbTemplate kSetCdSpeed = {12, {0xBB, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}};
inline ScsiRequest SetCdSpeedCommand(uint32_t rotationControl, uint32_t writeSpeed) {
  ScsiRequest request = FromTemplate(kSetCdSpeed);
  request.cdb[1] = static_cast<uint8_t>(rotationControl & 0x03);
  PutBig16(request.cdb + 4, writeSpeed);
  return request;
}
