#include "drive/commands/unit_state.h"

#include <cstring>

#include "drive/commands/mmc_commands.h"

namespace {

constexpr uint8_t kSenseNoSense = 0;
constexpr uint8_t kSenseNotReady = 2;
constexpr uint8_t kAscMediumNotPresent = 0x3A;

}  // namespace

bool FetchSense(DriveDevice* device, ScsiResult* result) {
  alignas(16) uint8_t sense[kSenseLength] = {};
  ScsiResult fetched;
  if (ScsiExecute(device, RequestSenseCommand(sense), &fetched) != 0 || fetched.status != ScsiStatusGood) return false;
  std::memcpy(result->sense, sense, sizeof sense);
  return true;
}

void ScsiClassify(DriveDevice* device, ScsiResult* result, UnitState* state, uint32_t* progress) {
  *progress = 0;
  if (result->status == ScsiStatusGood) {
    *state = UnitState::Ready;
    return;
  }
  const uint8_t* sense = result->sense;
  if (result->status != ScsiStatusCheckCondition || !SenseValid(sense)) {
    *state = UnitState::Failed;
    return;
  }
  const uint8_t key = SenseKey(sense);
  if (key == kSenseNotReady && SenseAsc(sense) == kAscMediumNotPresent) {
    *state = UnitState::NoMedium;
    return;
  }
  if (key != kSenseNoSense && key != kSenseNotReady) {
    *state = UnitState::Failed;
    return;
  }
  // Becoming ready, or busy with a long operation: the progress comes with the sense data, or with
  // the sense data that REQUEST SENSE fetches.
  if (SenseHasProgress(sense)) {
    *state = UnitState::InProgress;
    *progress = SenseProgress(sense);
    return;
  }
  if (!FetchSense(device, result)) {
    *state = UnitState::Failed;
    return;
  }
  *state = UnitState::InProgress;
  if (SenseHasProgress(result->sense)) *progress = SenseProgress(result->sense);
}

int TestUnitReady(DriveDevice* device, UnitState* state, uint32_t* progress, ScsiResult* result) {
  const int error = ScsiExecute(device, TestUnitReadyCommand(), result);
  if (error == 0) ScsiClassify(device, result, state, progress);
  return error;
}
