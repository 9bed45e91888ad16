// A medium change told in the middle of writing: the tray may have been opened and another disc put
// in, and writing on would put the rest of the volume onto it. The disc is the one being written when
// the drive calls the same profile current and the last block written reads back as it was sent.
#include <cstring>

#include "drive/commands/answers.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/drive_recorder.h"

void KeepLastBlock(DriveRecorder* recorder, uint32_t address, const uint8_t* data, uint32_t length) {
  std::memcpy(recorder->lastBlock, data + length - kBlockSize, kBlockSize);
  recorder->lastBlockAddress = address + length / kBlockSize - 1;
  recorder->lastBlockKept = true;
}

bool SameMedium(DriveRecorder* recorder) {
  ScsiResult result;
  ProfileList list;
  if (ReadProfileList(recorder->device, &result, &list) != 0 || result.status != ScsiStatusGood || !list.arrived ||
      list.currentProfile != recorder->profile)
    return false;
  // Nothing written yet: nothing on the disc can be lost or split.
  if (!recorder->lastBlockKept) return true;
  alignas(16) uint8_t back[kBlockSize];
  if (ScsiExecute(recorder->device, Read10Command(recorder->lastBlockAddress, 1, back), &result) != 0 ||
      result.status != ScsiStatusGood || result.transferred != kBlockSize)
    return false;
  return std::memcmp(back, recorder->lastBlock, kBlockSize) == 0;
}
