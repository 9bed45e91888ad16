// Finishing a recording: closing the track and session or finalising the disc, waiting for the drive's
// background work, and ejecting (and loading again) at the end; or abandoning it.
#include "drive/commands/mmc_commands.h"
#include "drive/commands/unit_state.h"
#include "drive/recorder/strategies.h"
#include "tamberlin/Tamberlin.h"

namespace {

struct SessionClose {
  CloseFunction function;
  uint32_t estimate;  // MiB of work, for the progress estimate
};

SessionClose SessionCloseFor(uint32_t profile) {
  switch (profile) {
    case ProfileCdR:
    case ProfileCdRw:
      return {CloseSession, 59};
    case ProfileDvdRwSequential:
      return {CloseSession, 300};
    case ProfileDvdPlusR:
    case ProfileDvdPlusRDualLayer:
      return {FinalizePlusR, 0};
    case ProfileBdr:
    case ProfileHdDvdR:
      return {FinalizeBdr, 0};
    default:
      return {CloseSession, 0};
  }
}

bool RestartAfterBackground(const DriveRecorder* recorder) {
  return (recorder->options & OptionEject) == 0;
}

// The outcomes of eject and load that leave the user where they wanted to be: no medium, a drive that
// does not take the request, or removal prevented by someone else.
bool HarmlessEjectOutcome(DriveDevice* device, ScsiResult& result) {
  if (result.status != ScsiStatusCheckCondition) return false;
  if (!SenseValid(result.sense) && (!FetchSense(device, &result) || !SenseValid(result.sense))) return false;
  const uint8_t key = SenseKey(result.sense);
  const uint8_t asc = SenseAsc(result.sense);
  return (key == 2 && asc == 0x3A) || (key == 5 && asc == 0x24) ||
         (key == 5 && asc == 0x53 && SenseAscq(result.sense) == 0x02);
}

int EjectAfterFinish(DriveRecorder* recorder) {
  LegacyMediaUnlock(&recorder->legacyLock);
  ScsiResult result;
  int error = 0;
  if (recorder->options & OptionReload) {
    error = ScsiExecute(recorder->device, StartStopUnitCommand(false, EjectDisc), &result);
    if (ScsiCheck(&result, recorder, error, false))
      error = ScsiExecute(recorder->device, StartStopUnitCommand(false, LoadDisc), &result);
  } else {
    error = ScsiExecute(recorder->device, StartStopUnitCommand(true, EjectDisc), &result);
  }
  if (error == 0 && HarmlessEjectOutcome(recorder->device, result)) return 0;
  return ScsiCheck(&result, recorder, error, true) ? 0 : KYUDF_E_DRIVE_REPORTED;
}

void EjectQuietly(DriveRecorder* recorder) {
  LegacyMediaUnlock(&recorder->legacyLock);
  ScsiResult result;
  ScsiExecute(recorder->device, StartStopUnitCommand(true, EjectDisc), &result);
}

int WaitAndEndProgress(DriveRecorder* recorder) {
  if (const int error = WaitBackgroundDone(recorder, RestartAfterBackground(recorder))) return error;
  ProgressEnd(recorder);
  return 0;
}

}  // namespace

int CloseSequential(DriveRecorder* recorder) {
  Notify(recorder, NotifyClosing);
  if (!SendChecked(recorder, SynchronizeCacheCommand(false)) ||
      !SendChecked(recorder, CloseTrackSessionCommand(true, CloseTrack, recorder->trackNumber)))
    return KYUDF_E_DRIVE_REPORTED;
  const SessionClose close = SessionCloseFor(recorder->profile);
  if (!(recorder->profile == ProfileBdr && recorder->pseudoOverwrite)) {
    const ScsiRequest command = CloseTrackSessionCommand(true, close.function, 0);
    if (const int error = RepeatWhileInProgress(recorder, command, false)) return error;
  }
  ProgressStart(recorder, close.estimate);
  return WaitAndEndProgress(recorder);
}

int CloseDiscAtOnce(DriveRecorder* recorder) {
  if (const int error = PadReservedTrack(recorder)) return error;
  if (recorder->recordingState == LeadInRunning || recorder->recordingState == LongWriteReported) {
    ProgressEnd(recorder);
    recorder->recordingState = LeadInOver;
  }
  Notify(recorder, NotifyFinalising);
  // The lead-out takes longer the less of the disc was reserved.
  const uint32_t reservedMiB = recorder->reservationSize / 512;
  ProgressStart(recorder, 100 + (reservedMiB < 1024 ? 1024 - reservedMiB : 0));
  if (!SendChecked(recorder, SynchronizeCacheCommand(true))) return KYUDF_E_DRIVE_REPORTED;
  return WaitAndEndProgress(recorder);
}

int ClosePlusRw(DriveRecorder* recorder) {
  Notify(recorder, NotifyClosing);
  if (!SendChecked(recorder, SynchronizeCacheCommand(false))) return KYUDF_E_DRIVE_REPORTED;
  ProgressStart(recorder, 0);
  if (!SendChecked(recorder, CloseTrackSessionCommand(true, CloseSession, 0))) return KYUDF_E_DRIVE_REPORTED;
  return WaitAndEndProgress(recorder);
}

int CloseRestrictedOverwrite(DriveRecorder* recorder) {
  Notify(recorder, NotifyFinalising);
  if (!SendChecked(recorder, SynchronizeCacheCommand(false))) return KYUDF_E_DRIVE_REPORTED;
  ProgressStart(recorder, 0);
  if (recorder->closeNeeded) {
    const CloseFunction function = (recorder->options & OptionCloseDvd) ? CloseRestrictedOverwriteFinal : CloseSession;
    if (!SendChecked(recorder, CloseTrackSessionCommand(true, function, 0))) return KYUDF_E_DRIVE_REPORTED;
    if (const int error = WaitBackgroundDone(recorder, RestartAfterBackground(recorder))) return error;
  }
  ProgressEnd(recorder);
  return 0;
}

int SyncCache(DriveRecorder* recorder) {
  return SendChecked(recorder, SynchronizeCacheCommand(false)) ? 0 : KYUDF_E_DRIVE_REPORTED;
}

int FinishPlusRw(DriveRecorder* recorder) {
  if (recorder->stagingFill > 0) {
    if (const int error = FlushStaging(recorder)) return error;
  }
  return ClosePlusRw(recorder);
}

int FinishRestrictedOverwrite(DriveRecorder* recorder) {
  if (recorder->stagingFill > 0) {
    if (const int error = FlushStaging(recorder)) return error;
  }
  return CloseRestrictedOverwrite(recorder);
}

int FinishRandomWrite(DriveRecorder* recorder) {
  if (recorder->stagingFill > 0) {
    if (const int error = FlushStaging(recorder)) return error;
  }
  return SyncCache(recorder);
}

int RecorderFinish(DriveRecorder* recorder) {
  // Without a strategy the medium was refused when it was prepared, and that was reported.
  const int result = recorder->strategy != nullptr ? recorder->strategy->finish(recorder) : KYUDF_E_DRIVE_REPORTED;
  if (result == 0 && (recorder->options & OptionEject)) return EjectAfterFinish(recorder);
  if (result != 0 && (recorder->capabilities & kCanEject)) EjectQuietly(recorder);
  return result;
}

int RecorderAbandon(DriveRecorder* recorder) {
  if (recorder->strategy != nullptr) recorder->strategy->abort(recorder);
  if (recorder->capabilities & kCanEject) EjectQuietly(recorder);
  return 0;
}
