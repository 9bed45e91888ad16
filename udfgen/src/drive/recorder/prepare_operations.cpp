// The strategies' prepare and pre-write operations, run once the medium is ready to be written.
#include "drive/commands/answers.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/strategies.h"
#include "tamberlin/Tamberlin.h"

namespace {

// An unformatted random-writable medium is formatted before writing: DVD-RAM fully (without the hours
// of certification), BD-RE with spare areas, and anything else (HD DVD-RAM) with the first format the
// drive offers for it.
int FormatRandomWritable(DriveRecorder* recorder) {
  FormatUnitList list = {.blocks = recorder->freeBlocks, .overwrite = true};
  if (recorder->profile == ProfileDvdRam) {
    list.type = FormatTypeFull;
    list.parameter = kBlockSize;
    list.noCertification = true;
    list.completeList = true;
  } else if (recorder->profile == ProfileBdRe) {
    // A first format: quick reformatting (00b) needs a disc formatted before.
    list.type = FormatTypeBdReSpare;
    list.subtype = kBdReNoCertification;
  } else {
    ScsiResult result;
    FormatCapacities capacities;
    const int error = ReadFormatCapacities(recorder->device, &result, &capacities);
    if (!CheckAnswer(&result, recorder, error, capacities.arrived, true)) return KYUDF_E_DRIVE_REPORTED;
    if (capacities.count == 0) {
      Report(recorder, ReportNotWritable);
      return KYUDF_E_DRIVE_REPORTED;
    }
    list.type = capacities.formats[0].type;
    list.subtype = capacities.formats[0].subtype;
    list.parameter = capacities.formats[0].parameter;
    list.noCertification = true;
    list.completeList = true;
  }
  Notify(recorder, NotifyFormatting);
  ProgressStart(recorder, 0);
  if (const int error = SendFormatUnit(recorder, list)) return error;
  if (const int error = WaitUntilReady(recorder)) return error;
  ProgressEnd(recorder);
  if (recorder->profile == ProfileBdRe && !SendChecked(recorder, SynchronizeCacheCommand(false)))
    return KYUDF_E_DRIVE_REPORTED;
  return 0;
}

}  // namespace

int AllocateStaging(DriveRecorder* recorder) {
  if (recorder->staging == nullptr)
    recorder->staging =
        static_cast<uint8_t*>(VirtualAlloc(nullptr, recorder->stagingSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (recorder->staging != nullptr) return 0;
  Report(recorder, ReportDelivery, ReportedCode(KYUDF_E_NO_MEMORY));
  return KYUDF_E_NO_MEMORY;
}

int PrepareTrackAtOnce(DriveRecorder* recorder) {
  if (const int error = SetWriteParameters(recorder, false)) return error;
  if (const int error = SetWriteSpeed(recorder, SpeedWithOpc)) return error;
  Notify(recorder, NotifyWritingPrepared);
  return 0;
}

int PrepareDiscAtOnce(DriveRecorder* recorder) {
  if (const int error = SetWriteParameters(recorder, true)) return error;
  return SetWriteSpeed(recorder, SpeedWithOpc);
}

int PreparePlusR(DriveRecorder* recorder) {
  if (const int error = ReadTrackState(recorder)) return error;
  if (const int error = SetWriteSpeed(recorder, SpeedWithOpc)) return error;
  Notify(recorder, NotifyWritingPrepared);
  return 0;
}

int PrepareOverwrite(DriveRecorder* recorder) {
  // A restricted-overwrite DVD-RW takes only whole packets, which this adapter cannot carry at once.
  if (recorder->profile == ProfileDvdRwRestricted && recorder->maxTransferLength < recorder->stagingSize) {
    Report(recorder, ReportNotWritable);
    return KYUDF_E_DRIVE_REPORTED;
  }
  recorder->nextWritable = 0;
  if (const int error = AllocateStaging(recorder)) return error;
  Notify(recorder, NotifyCapacity, recorder->freeBlocks);
  return SetWriteSpeed(recorder, SpeedWithOpc);
}

int PrepareBdr(DriveRecorder* recorder) {
  Notify(recorder, NotifyCapacity, recorder->freeBlocks);
  return SetWriteSpeed(recorder, SpeedReported);
}

int PrepareRandomWrite(DriveRecorder* recorder) {
  recorder->nextWritable = 0;
  if (const int error = AllocateStaging(recorder)) return error;
  Notify(recorder, NotifyCapacity, recorder->freeBlocks);
  if (const int error = SetWriteSpeed(recorder, SpeedReported)) return error;
  return recorder->formattedLimit == 0 ? FormatRandomWritable(recorder) : 0;
}

int ReserveTrack(DriveRecorder* recorder) {
  if (recorder->reservationSize == 0)
    recorder->reservationSize = recorder->expectedSize == 0 || recorder->expectedSize > recorder->freeBlocks
                                    ? recorder->freeBlocks
                                    : recorder->expectedSize;
  recorder->reservedEnd = recorder->nextWritable + recorder->reservationSize;
  return SendChecked(recorder, ReserveTrackCommand(recorder->reservationSize)) ? 0 : KYUDF_E_DRIVE_REPORTED;
}

int FormatPlusRw(DriveRecorder* recorder) {
  const uint32_t limit = recorder->formattedLimit;
  if (limit >= recorder->freeBlocks || (recorder->expectedSize != 0 && recorder->expectedSize <= limit)) return 0;
  Notify(recorder, NotifyFormatting);
  ProgressStart(recorder, 0);
  // A formatted limit means an interrupted format, which is restarted.
  const FormatUnitList list = {
      .blocks = recorder->freeBlocks, .type = FormatTypePlusRw, .parameter = limit != 0 ? 1u : 0u};
  if (const int error = SendFormatUnit(recorder, list)) return error;
  if (const int error = WaitUntilReady(recorder)) return error;
  if (limit == 0 && !SendChecked(recorder, SynchronizeCacheCommand(false))) return KYUDF_E_DRIVE_REPORTED;
  ProgressEnd(recorder);
  return 0;
}

int GrowRestrictedOverwrite(DriveRecorder* recorder) {
  const uint32_t limit = recorder->formattedLimit;
  if (limit != 0 && limit < recorder->freeBlocks && (recorder->expectedSize == 0 || recorder->expectedSize > limit) &&
      recorder->quickGrowSize != kNoQuickGrow && recorder->quickGrowSize != 0) {
    recorder->growNeeded = true;
    recorder->closeNeeded = true;
  }
  if (!recorder->growNeeded) return 0;
  Notify(recorder, NotifyFormatting);
  ProgressStart(recorder, 0);
  if (const int error = FormatMedium(recorder, true)) return error;
  ProgressEnd(recorder);
  return 0;
}
