// Preparing writing: the write parameters page, the write speed with its power calibration, and the
// track's next writable address.
#include <algorithm>
#include <cstring>

#include "drive/commands/answers.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/drive_recorder.h"
#include "tamberlin/Tamberlin.h"

namespace {

constexpr uint8_t kWriteParametersPage = 0x05;
constexpr uint32_t kWriteParametersMinimum = 14;  // up to the packet size field
constexpr uint8_t kBufferUnderrunProtection = 0x40;
constexpr uint8_t kWriteTypePacket = 0;
constexpr uint8_t kWriteTypeTrackAtOnce = 1;
constexpr uint8_t kWriteTypeSessionAtOnce = 2;
constexpr uint8_t kFixedPacket = 0x20;
constexpr uint8_t kMultiSession = 0xC0;
constexpr uint8_t kDataBlockMode1 = 8;
constexpr uint32_t kDefaultPacketBlocks = 16;
// SET CD SPEED carries 16 bits; FFFFh asks for the drive's fastest, the nearest to a faster speed.
constexpr uint32_t kFastestSpeed = 0xFFFF;

struct WriteMode {
  bool incremental;
  bool discAtOnce;
  bool furtherSession;
  uint32_t packetSize;  // blocks, 0 when the track has no fixed packets
};

// Fills the write parameters page (MMC-5 7.5) and its mode header for MODE SELECT.
uint32_t FillWriteParameters(ModePage* page, const WriteMode& mode, bool protection) {
  uint8_t* p = page->page();
  const uint8_t writeType = !mode.incremental ? kWriteTypeTrackAtOnce
                            : mode.discAtOnce ? kWriteTypeSessionAtOnce
                                              : kWriteTypePacket;
  p[2] = static_cast<uint8_t>((protection ? kBufferUnderrunProtection : 0) | writeType);
  p[3] = static_cast<uint8_t>((p[3] & 0xE0) | (mode.incremental ? 5 : 4));
  uint32_t packetSize = mode.packetSize;
  if (packetSize != 0) {
    p[3] |= kFixedPacket;
  } else if (mode.incremental) {
    p[3] |= kFixedPacket;
    packetSize = kDefaultPacketBlocks;
  } else {
    p[3] &= ~kFixedPacket;
  }
  PutBig32(p + 10, packetSize);
  p[4] = kDataBlockMode1;
  p[3] = static_cast<uint8_t>((p[3] & ~kMultiSession) | (mode.furtherSession ? kMultiSession : 0));
  p[0] &= 0x7F;  // PS
  std::memset(page->buffer.get(), 0, 6);
  return 8 + page->blockDescriptorLength + page->pageLength;
}

bool SendWriteParameters(DriveRecorder* recorder, ModePage* page, const WriteMode& mode, bool protection, bool report) {
  const uint32_t length = FillWriteParameters(page, mode, protection);
  ScsiResult result;
  const int error = ScsiExecute(recorder->device, ModeSelect10Command(page->buffer.get(), length), &result);
  return ScsiCheck(&result, recorder, error, report);
}

}  // namespace

int ReadTrackState(DriveRecorder* recorder) {
  ScsiResult result;
  TrackInformation track;
  const int error = ReadTrackInformation(recorder->device, recorder->trackNumber, &result, &track);
  if (!CheckAnswer(&result, recorder, error, track.arrived, true)) return KYUDF_E_DRIVE_REPORTED;
  if (track.damage || !track.nextWritableValid) {
    Report(recorder, ReportNotWritable);
    return KYUDF_E_DRIVE_REPORTED;
  }
  recorder->nextWritable = track.nextWritable;
  recorder->freeBlocks = track.freeBlocks;
  Notify(recorder, NotifyCapacity, track.freeBlocks);
  return 0;
}

int SetWriteParameters(DriveRecorder* recorder, bool discAtOnce) {
  WriteMode mode = {true, discAtOnce, true, 0};
  if (IsCdProfile(recorder->profile)) {
    mode.incremental = false;
    mode.furtherSession = (recorder->options & OptionCloseCd) == 0;
  } else {
    mode.furtherSession = (recorder->options & OptionCloseDvd) == 0;
  }

  ScsiResult result;
  TrackInformation track;
  int error = ReadTrackInformation(recorder->device, recorder->trackNumber, &result, &track);
  if (!CheckAnswer(&result, recorder, error, track.arrived, true)) return KYUDF_E_DRIVE_REPORTED;
  mode.packetSize = track.fixedPacket ? track.fixedPacketSize : 0;

  ModePage page;
  error = ReadModePage(recorder->device, kWriteParametersPage, &result, &page);
  if (error == 0 && page.arrived && page.pageLength < kWriteParametersMinimum) error = KYUDF_E_BAD_DEVICE_DATA;
  if (!CheckAnswer(&result, recorder, error, page.arrived, true)) return KYUDF_E_DRIVE_REPORTED;

  // Buffer-underrun protection when the drive takes it.
  bool protection = true;
  if (!SendWriteParameters(recorder, &page, mode, true, false)) {
    protection = false;
    if (!SendWriteParameters(recorder, &page, mode, false, true)) return KYUDF_E_DRIVE_REPORTED;
  }
  Notify(recorder, protection ? NotifyUnderrunProtectionOn : NotifyUnderrunProtectionOff);
  page.buffer.reset();
  return ReadTrackState(recorder);
}

int SetWriteSpeed(DriveRecorder* recorder, uint32_t mode) {
  if (mode == SpeedWithOpc && (recorder->options & OptionNoOpc) != 0) mode = SpeedReported;
  ScsiResult result;
  WriteSpeeds speeds;
  const int error = ReadWriteSpeeds(recorder->device, &result, &speeds);
  if (!CheckAnswer(&result, recorder, error, speeds.arrived, true)) return KYUDF_E_DRIVE_REPORTED;

  const OpcEntry* opc = nullptr;
  if (speeds.count > 0) {
    // SET CD SPEED is not how every drive sets DVD and BD speeds: a refusal leaves the drive's choice.
    bool refused = false;
    if (!SendOptional(recorder, SetCdSpeedCommand(speeds.rotationControl, std::min(speeds.speed, kFastestSpeed)),
                      &refused))
      return KYUDF_E_DRIVE_REPORTED;
    recorder->writeSpeed = speeds.speed;
    if (mode != SpeedSilent) {
      Notify(recorder, NotifyWriteSpeed, uint64_t{speeds.speed} * 1000 / 1024);
      for (uint32_t i = 0; i < recorder->opcCount && opc == nullptr; ++i)
        if (recorder->opcEntries[i].speed == speeds.speed) opc = &recorder->opcEntries[i];
    }
  }
  if (mode != SpeedWithOpc) return 0;

  if (opc == nullptr) Notify(recorder, NotifyDriveCalibrates);
  alignas(16) uint8_t entry[kOpcEntryLength] = {};
  if (opc != nullptr) {
    PutBig16(entry, opc->speed);
    std::memcpy(entry + 2, opc->value, sizeof opc->value);
  }
  // A drive without the command calibrates by itself.
  bool refused = false;
  if (!SendOptional(recorder, SendOpcInformationCommand(opc != nullptr ? entry : nullptr), &refused))
    return KYUDF_E_DRIVE_REPORTED;
  if (refused && opc != nullptr) Notify(recorder, NotifyDriveCalibrates);
  return 0;
}
