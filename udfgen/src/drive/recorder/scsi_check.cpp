// Judging a command's outcome, and reporting a failure once through the error callback.
#include "drive/commands/unit_state.h"
#include "drive/recorder/drive_recorder.h"
#include "tamberlin/Tamberlin.h"

namespace {

constexpr uint8_t kSenseRecoveredError = 1;
constexpr uint8_t kSenseIllegalRequest = 5;
constexpr uint8_t kAscInvalidOperationCode = 0x20;
constexpr uint8_t kAscInvalidFieldInCdb = 0x24;

// The one report of a failed command, once it has been judged (and missing sense fetched).
void ReportFailure(DriveRecorder* recorder, const ScsiResult& result, int error) {
  if (error != 0) {
    Report(recorder, ReportDelivery, ReportedCode(error));
  } else if (result.status != ScsiStatusCheckCondition || !SenseValid(result.sense)) {
    Report(recorder, ReportStatus, result.status);
  } else {
    ReportSenseOf(recorder, result);
  }
}

// Whether the command succeeded; a CHECK CONDITION without sense data is asked for it.
bool Passed(ScsiResult* result, DriveRecorder* recorder, int error) {
  if (error != 0) return false;
  if (result->status == ScsiStatusGood) return true;
  if (result->status != ScsiStatusCheckCondition) return false;
  if (!SenseValid(result->sense) && (!FetchSense(recorder->device, result) || !SenseValid(result->sense))) return false;
  if (SenseKey(result->sense) > kSenseRecoveredError) return false;
  // NO SENSE or RECOVERED ERROR: the command did what it was asked.
  result->status = ScsiStatusGood;
  result->sense[2] &= 0xF0;
  return true;
}

}  // namespace

bool ScsiCheck(ScsiResult* result, DriveRecorder* recorder, int error, bool report) {
  const bool passed = Passed(result, recorder, error);
  if (!passed && report) ReportFailure(recorder, *result, error);
  return passed;
}

void ReportSenseOf(DriveRecorder* recorder, const ScsiResult& result) {
  const uint8_t* sense = result.sense;
  const uint8_t details[7] = {result.opcode, SenseKey(sense), SenseAsc(sense), SenseAscq(sense),
                              sense[15],     sense[16],       sense[17]};
  Report(recorder, ReportSense, reinterpret_cast<uintptr_t>(details));
}

bool SendOptional(DriveRecorder* recorder, const ScsiRequest& request, bool* refused) {
  ScsiResult result;
  const int error = ScsiExecute(recorder->device, request, &result);
  *refused = false;
  if (ScsiCheck(&result, recorder, error, false)) return true;
  const uint8_t asc = SenseAsc(result.sense);
  if (error == 0 && result.status == ScsiStatusCheckCondition && SenseValid(result.sense) &&
      SenseKey(result.sense) == kSenseIllegalRequest &&
      (asc == kAscInvalidOperationCode || asc == kAscInvalidFieldInCdb)) {
    *refused = true;
    return true;
  }
  ReportFailure(recorder, result, error);
  return false;
}

bool SendChecked(DriveRecorder* recorder, const ScsiRequest& request) {
  ScsiResult result;
  return ScsiCheck(&result, recorder, ScsiExecute(recorder->device, request, &result), true);
}

bool CheckAnswer(ScsiResult* result, DriveRecorder* recorder, int error, bool arrived, bool report) {
  if (!ScsiCheck(result, recorder, error, report)) return false;
  if (arrived) return true;
  // The status passed only after the sense was fetched: the answer itself never came.
  if (report) Report(recorder, ReportDelivery, ReportedCode(KYUDF_E_BAD_DEVICE_DATA));
  return false;
}
