#include "drive/commands/unit_state.h"

#include <cstring>

#include "drive/commands/mmc_commands.h"

namespace {

constexpr uint8_t kSenseNoSense = 0;
constexpr uint8_t kSenseNotReady = 2;
constexpr uint8_t kAscMediumNotPresent = 0x3A;
constexpr uint8_t kAscNotReady = 0x04;

// NOT READY for a while only: becoming ready, or busy with a format, a rebuild, a recalculation, an
// operation (blank, close, flush), a long write, a self-test, a START STOP UNIT or a sanitize. Every
// other cause (no reason given, an incompatible medium, a manual intervention) stays as it is.
bool Transient(const uint8_t* sense) {
  if (SenseAsc(sense) != kAscNotReady) return false;
  switch (SenseAscq(sense)) {
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x1A:
    case 0x1B:
      return true;
    default:
      return false;
  }
}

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
  if (key != kSenseNoSense && !(key == kSenseNotReady && Transient(sense))) {
    *state = UnitState::Failed;
    return;
  }
  // Becoming ready, or busy with a long operation: the progress comes with the sense data, or with
  // the sense data that REQUEST SENSE fetches; the command's own sense stays in the result.
  if (SenseHasProgress(sense)) {
    *state = UnitState::InProgress;
    *progress = SenseProgress(sense);
    return;
  }
  ScsiResult fetched;
  if (!FetchSense(device, &fetched)) {
    *state = UnitState::Failed;
    return;
  }
  *state = UnitState::InProgress;
  if (SenseHasProgress(fetched.sense)) *progress = SenseProgress(fetched.sense);
}

int TestUnitReady(DriveDevice* device, UnitState* state, uint32_t* progress, ScsiResult* result) {
  const int error = ScsiExecute(device, TestUnitReadyCommand(), result);
  if (error == 0) ScsiClassify(device, result, state, progress);
  return error;
}
