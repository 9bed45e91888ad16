// Waiting for a drive that is busy with a long operation, polled every 200 ms.
#include "drive/commands/mmc_commands.h"
#include "drive/commands/unit_state.h"
#include "drive/recorder/drive_recorder.h"
#include "tamberlin/Tamberlin.h"

namespace {

constexpr uint32_t kPollMilliseconds = 200;
// No operation is waited for longer than a single command may take.
constexpr uint64_t kLongestWaitMilliseconds = 3600 * 1000;

// A drive still busy when the wait gives up: its last answer (a CHECK CONDITION with sense, which
// made it count as in progress) is the failure, even when that sense says NO SENSE, which ScsiCheck
// would let pass.
int GiveUp(DriveRecorder* recorder, const ScsiResult& busy) {
  ReportSenseOf(recorder, busy);
  return KYUDF_E_DRIVE_REPORTED;
}

}  // namespace

bool PollPause(uint64_t* waited, uint32_t milliseconds) {
  if (*waited >= kLongestWaitMilliseconds) return false;
  Sleep(milliseconds);
  *waited += milliseconds;
  return true;
}

int WaitUntilReady(DriveRecorder* recorder) {
  ScsiResult result;
  uint64_t waited = 0;
  for (;;) {
    UnitState state = UnitState::Failed;
    uint32_t progress = 0;
    const int error = TestUnitReady(recorder->device, &state, &progress, &result);
    if (error != 0) return ScsiCheck(&result, recorder, error, true) ? 0 : KYUDF_E_DRIVE_REPORTED;
    if (state != UnitState::InProgress) break;
    ProgressUpdate(recorder, progress);
    if (!PollPause(&waited, kPollMilliseconds)) return GiveUp(recorder, result);
  }
  return ScsiCheck(&result, recorder, 0, true) ? 0 : KYUDF_E_DRIVE_REPORTED;
}

int RepeatWhileInProgress(DriveRecorder* recorder, const ScsiRequest& command, bool sendFirst) {
  if (sendFirst && !SendChecked(recorder, command)) return KYUDF_E_DRIVE_REPORTED;
  ScsiResult result;
  uint64_t waited = 0;
  for (;;) {
    const int error = ScsiExecute(recorder->device, command, &result);
    if (error != 0) return ScsiCheck(&result, recorder, error, true) ? 0 : KYUDF_E_DRIVE_REPORTED;
    UnitState state = UnitState::Failed;
    uint32_t progress = 0;
    ScsiClassify(recorder->device, &result, &state, &progress);
    if (state != UnitState::InProgress) break;
    ProgressUpdate(recorder, progress);
    if (!PollPause(&waited, kPollMilliseconds)) return GiveUp(recorder, result);
  }
  return ScsiCheck(&result, recorder, 0, true) ? 0 : KYUDF_E_DRIVE_REPORTED;
}

int CheckUnitReady(DriveRecorder* recorder) {
  ScsiResult result;
  UnitState state = UnitState::Failed;
  uint32_t progress = 0;
  const int error = TestUnitReady(recorder->device, &state, &progress, &result);
  if (error != 0) {
    ScsiCheck(&result, recorder, error, true);
    return error;
  }
  switch (state) {
    case UnitState::NoMedium:
      Report(recorder, ReportNoMedium);
      return KYUDF_E_DRIVE_REPORTED;
    case UnitState::Failed:
      ScsiCheck(&result, recorder, 0, true);
      return KYUDF_E_DRIVE_REPORTED;
    default:
      return 0;
  }
}
