// The status operations: what the medium holds, how much it takes, and whether writing may start.
#include <algorithm>
#include <cstring>

#include "drive/commands/answers.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/strategies.h"
#include "tamberlin/Tamberlin.h"

namespace {

constexpr uint32_t kDiscEmpty = 0;

int NotWritable(DriveRecorder* recorder) {
  Report(recorder, ReportNotWritable);
  return KYUDF_E_DRIVE_REPORTED;
}

// Free blocks in whole staging units.
uint32_t InStagingUnits(const DriveRecorder* recorder, uint32_t blocks) {
  const uint32_t unit = recorder->stagingSize / kBlockSize;
  return blocks / unit * unit;
}

int ReadCapacities(DriveRecorder* recorder, FormatCapacities* capacities) {
  ScsiResult result;
  const int error = ReadFormatCapacities(recorder->device, &result, capacities);
  return CheckAnswer(&result, recorder, error, capacities->arrived, true) ? 0 : KYUDF_E_DRIVE_REPORTED;
}

int ReadDisc(DriveRecorder* recorder, DiscInformation* disc) {
  ScsiResult result;
  const int error = ReadDiscInformation(recorder->device, &result, disc);
  return CheckAnswer(&result, recorder, error, disc->arrived, true) ? 0 : KYUDF_E_DRIVE_REPORTED;
}

void KeepOpcEntries(DriveRecorder* recorder, DiscInformation* disc) {
  delete[] recorder->opcEntries;
  recorder->opcCount = disc->opcCount;
  recorder->opcEntries = disc->opcEntries.release();
}

// A formatted overwritable medium is ready when its old content may be overwritten or when there is
// none.
MediaStatus FormattedStatus(DriveRecorder* recorder) {
  if (recorder->overwriteAllowed || IsAreaEmpty(recorder, recorder->formattedLimit)) return MediaStatus::Ready;
  return MediaStatus::NotBlank;
}

bool IsoDescriptorEmpty(const uint8_t* block, uint32_t sizeOffset) {
  const uint32_t size = uint32_t{block[sizeOffset]} | uint32_t{block[sizeOffset + 1]} << 8 |
                        uint32_t{block[sizeOffset + 2]} << 16 | uint32_t{block[sizeOffset + 3]} << 24;
  return size == 0;
}

}  // namespace

bool IsAreaEmpty(DriveRecorder* recorder, uint32_t formattedLimit) {
  constexpr uint32_t kVolumeDescriptorBlock = 16;
  if (formattedLimit <= kVolumeDescriptorBlock) return true;
  auto* block = static_cast<uint8_t*>(VirtualAlloc(nullptr, kBlockSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (block == nullptr) return false;
  ScsiResult result;
  const int error = ScsiExecute(recorder->device, Read10Command(kVolumeDescriptorBlock, 1, block), &result);
  bool empty = false;
  if (ScsiCheck(&result, recorder, error, false)) {
    // Nothing at all, or an ISO 9660 (or High Sierra) volume descriptor whose volume is 0 blocks long.
    const uint8_t zeros[kBlockSize] = {};
    empty = std::memcmp(block, zeros, kBlockSize) == 0 ||
            (std::memcmp(block,
                         "\x01"
                         "CD001"
                         "\x01",
                         7) == 0 &&
             IsoDescriptorEmpty(block, 80)) ||
            (std::memcmp(block + 8,
                         "\x01"
                         "CDROM"
                         "\x01",
                         7) == 0 &&
             IsoDescriptorEmpty(block, 88));
  }
  VirtualFree(block, 0, MEM_RELEASE);
  return empty;
}

int SequentialStatus(DriveRecorder* recorder, MediaStatus* status) {
  DiscInformation disc;
  if (const int error = ReadDisc(recorder, &disc)) return error;
  KeepOpcEntries(recorder, &disc);
  if (disc.status != kDiscEmpty) {
    *status = MediaStatus::NotBlank;  // only blank media are written; nothing is appended
    return 0;
  }
  recorder->trackNumber = disc.lastTrackInLastSession;
  const bool format = recorder->profile == ProfileDvdRwSequential && (recorder->options & OptionFormatRestricted);
  *status = format ? MediaStatus::NeedsFormat : MediaStatus::Ready;
  return 0;
}

int PlusRwStatus(DriveRecorder* recorder, MediaStatus* status) {
  FormatCapacities capacities;
  if (const int error = ReadCapacities(recorder, &capacities)) return error;
  const FormatDescriptor* plusRw = nullptr;
  for (uint32_t i = 0; i < capacities.count && plusRw == nullptr; ++i)
    if (capacities.formats[i].type == FormatTypePlusRw) plusRw = &capacities.formats[i];
  if (plusRw == nullptr) return NotWritable(recorder);
  recorder->freeBlocks = InStagingUnits(recorder, plusRw->blocks);
  DiscInformation disc;
  if (const int error = ReadDisc(recorder, &disc)) return error;
  if (disc.backgroundFormat != 0 && capacities.currentType == FormattedMedium) {
    recorder->formattedLimit = capacities.currentBlocks;
    *status = FormattedStatus(recorder);
  } else {
    recorder->formattedLimit = 0;
    *status = MediaStatus::Ready;
  }
  return 0;
}

int RestrictedOverwriteStatus(DriveRecorder* recorder, MediaStatus* status) {
  FormatCapacities capacities;
  if (const int error = ReadCapacities(recorder, &capacities)) return error;
  recorder->quickGrowSize = kNoQuickGrow;
  recorder->freeBlocks = 0;
  for (uint32_t i = 0; i < capacities.count; ++i) {
    const FormatDescriptor& format = capacities.formats[i];
    if (format.type == FormatTypeRestrictedOverwrite) recorder->freeBlocks = InStagingUnits(recorder, format.blocks);
    if (format.type == FormatTypeQuickGrow) recorder->quickGrowSize = format.blocks;
  }
  if (recorder->freeBlocks == 0) return NotWritable(recorder);
  if (capacities.currentType == FormattedMedium) {
    recorder->formattedLimit = capacities.currentBlocks;
    *status = FormattedStatus(recorder);
  } else {
    // A quick-formatted disc: grown as far as needed before writing, closed after.
    recorder->growNeeded = recorder->quickGrowSize != kNoQuickGrow;
    recorder->closeNeeded = true;
    recorder->formattedLimit = 0;
    *status = MediaStatus::Ready;
  }
  return 0;
}

int RandomWriteStatus(DriveRecorder* recorder, MediaStatus* status) {
  FormatCapacities capacities;
  if (const int error = ReadCapacities(recorder, &capacities)) return error;
  if (capacities.count == 0) return NotWritable(recorder);
  recorder->freeBlocks = InStagingUnits(recorder, capacities.formats[0].blocks);
  if (capacities.currentType == FormattedMedium) {
    recorder->formattedLimit = std::min(capacities.currentBlocks, recorder->freeBlocks);
    *status = FormattedStatus(recorder);
  } else {
    recorder->formattedLimit = 0;
    *status = MediaStatus::Ready;
  }
  return 0;
}

int BdrStatus(DriveRecorder* recorder, MediaStatus* status) {
  DiscInformation disc;
  if (const int error = ReadDisc(recorder, &disc)) return error;
  delete[] recorder->opcEntries;
  recorder->opcEntries = nullptr;
  recorder->opcCount = 0;
  if (disc.status == kDiscEmpty) {
    *status = MediaStatus::NeedsFormat;
    return 0;
  }
  recorder->trackNumber = disc.lastTrackInLastSession;
  ScsiResult result;
  TrackInformation track;
  const int error = ReadTrackInformation(recorder->device, recorder->trackNumber, &result, &track);
  if (!CheckAnswer(&result, recorder, error, track.arrived, true)) return KYUDF_E_DRIVE_REPORTED;
  if (track.damage || !track.nextWritableValid) return NotWritable(recorder);
  if (track.blank && track.nextWritable == 0) {
    recorder->nextWritable = 0;
    recorder->freeBlocks = track.freeBlocks;
    *status = MediaStatus::Ready;
  } else {
    *status = MediaStatus::NotBlank;
  }
  return 0;
}
