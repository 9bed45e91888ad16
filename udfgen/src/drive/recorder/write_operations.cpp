// Writing: WRITE (10) with its wait for a drive that is still busy, straight from the caller's data
// where alignment and length allow, through the staging buffer otherwise, and skipping sparse stretches
// of random-writable media.
#include <algorithm>
#include <cstring>

#include "drive/commands/answers.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/strategies.h"
#include "tamberlin/Tamberlin.h"

namespace {

constexpr uint32_t kLargestWrite = 0x20000;
constexpr uint32_t kDirectAlignment = 4096;
constexpr uint32_t kBusyWaitMilliseconds = 20;
constexpr uint32_t kLeastWaitedBytes = 0x40000;
constexpr uint64_t kLeadInProgressLimit = 30 * 10000000ull;  // 30 s in FILETIME units
constexpr uint32_t kLeadInEstimate = 104;
// A drive that tells of medium changes again and again while the disc stays the same.
constexpr int kMediumChangesTaken = 3;

bool LongWriteInProgress(const ScsiResult& result) {
  return result.status == ScsiStatusCheckCondition && SenseValid(result.sense) && SenseKey(result.sense) == 2 &&
         SenseAsc(result.sense) == 0x04 && SenseAscq(result.sense) == 0x08;
}

// How long to let a busy drive write before sending again: the time it needs for half of what its
// buffer holds, and at least for 256 KiB, at the write speed.
uint32_t BusyWait(DriveRecorder* recorder) {
  if (recorder->writeSpeed == 0) return kBusyWaitMilliseconds;
  ScsiResult result;
  BufferCapacity buffer;
  if (ReadBufferCapacity(recorder->device, &result, &buffer) != 0 || !buffer.arrived || buffer.blank > buffer.length)
    return kBusyWaitMilliseconds;
  const uint32_t bytes = std::max((buffer.length - buffer.blank) / 2, kLeastWaitedBytes);
  return std::max(bytes / recorder->writeSpeed, 1u);  // a wait, however fast the drive says it is
}

bool MediumChanged(const ScsiResult& result) {
  return result.status == ScsiStatusCheckCondition && SenseValid(result.sense) && SenseKey(result.sense) == 6 &&
         SenseAsc(result.sense) == 0x28;
}

bool Aligned(const uint8_t* data) {
  return reinterpret_cast<uintptr_t>(data) % kDirectAlignment == 0;
}

// Writes `length` bytes in commands of at most `largest` bytes, each checked, moving the address on.
int WriteInPieces(DriveRecorder* recorder, const uint8_t* data, uint32_t length, uint32_t largest) {
  while (length > 0) {
    const uint32_t piece = std::min(length, largest);
    ScsiResult result;
    if (!ScsiCheck(&result, recorder, WriteBlocks(recorder, data, piece, &result), true)) return KYUDF_E_DRIVE_REPORTED;
    AdvanceAddress(recorder, piece / kBlockSize);
    data += piece;
    length -= piece;
  }
  return 0;
}

uint32_t LargestWrite(const DriveRecorder* recorder) {
  return std::min(recorder->maxTransferLength, kLargestWrite);
}

}  // namespace

void AdvanceAddress(DriveRecorder* recorder, uint32_t blocks) {
  recorder->nextWritable += blocks;
  recorder->freeBlocks -= std::min(blocks, recorder->freeBlocks);
}

int WriteBlocks(DriveRecorder* recorder, const uint8_t* data, uint32_t length, ScsiResult* result) {
  const ScsiRequest write = Write10Command(recorder->nextWritable, length / kBlockSize, data);
  uint64_t waited = 0;
  int changes = 0;
  for (;;) {
    if (const int error = ScsiExecute(recorder->device, write, result)) return error;
    // Told of a medium change: sent again onto the same disc only; another one leaves the unit
    // attention to the caller's check, which abandons the recording.
    if (MediumChanged(*result)) {
      recorder->device->mediumChanged = 0;
      if (++changes > kMediumChangesTaken || !SameMedium(recorder)) return 0;
      continue;
    }
    if (!LongWriteInProgress(*result)) break;
    if (recorder->recordingState == LeadInRunning) recorder->recordingState = LongWriteReported;
    if (recorder->recordingState == LongWriteReported)
      ProgressUpdate(recorder, SenseHasProgress(result->sense) ? SenseProgress(result->sense) : 0);
    // A drive busy for longer than a command may take leaves the busy answer to the caller's check.
    if (!PollPause(&waited, BusyWait(recorder))) return 0;
  }
  if (result->status == ScsiStatusGood) {
    KeepLastBlock(recorder, recorder->nextWritable, data, length);
    if (recorder->recordingState == LeadInRunning) {
      ProgressUpdate(recorder, 0);
    } else if (recorder->recordingState == LongWriteReported) {
      ProgressEnd(recorder);
      recorder->recordingState = LeadInOver;
    }
  }
  return 0;
}

int WriteDirect(DriveRecorder* recorder, const uint8_t* data, uint32_t length) {
  return WriteInPieces(recorder, data, length, LargestWrite(recorder));
}

int WriteWithLeadIn(DriveRecorder* recorder, const uint8_t* data, uint32_t length) {
  if (recorder->recordingState == NothingWritten) {
    Notify(recorder, NotifyFirstData);
    ProgressStart(recorder, kLeadInEstimate);
    recorder->writeStart = CurrentFileTime();
    recorder->recordingState = LeadInRunning;
  } else if (recorder->recordingState == LeadInRunning &&
             CurrentFileTime() - recorder->writeStart > kLeadInProgressLimit) {
    ProgressEnd(recorder);
    recorder->recordingState = LeadInOver;
  }
  return WriteDirect(recorder, data, length);
}

int FlushStaging(DriveRecorder* recorder) {
  std::memset(recorder->staging + recorder->stagingFill, 0, recorder->stagingSize - recorder->stagingFill);
  const int result = WriteInPieces(recorder, recorder->staging, recorder->stagingSize, LargestWrite(recorder));
  if (result == 0) recorder->stagingFill = 0;
  return result;
}

int WriteStaged(DriveRecorder* recorder, const uint8_t* data, uint32_t length) {
  const uint32_t unit = recorder->stagingSize;
  while (length > 0) {
    if (recorder->stagingFill == 0 && length >= unit && Aligned(data)) {
      // Whole units straight from the caller's data; an adapter that cannot carry one unit at once gets
      // it in as large pieces as it takes.
      const uint32_t direct = std::max(std::min(length, LargestWrite(recorder)) / unit * unit, unit);
      if (const int error = WriteInPieces(recorder, data, direct, LargestWrite(recorder))) return error;
      data += direct;
      length -= direct;
      continue;
    }
    const uint32_t piece = std::min(unit - recorder->stagingFill, length);
    std::memcpy(recorder->staging + recorder->stagingFill, data, piece);
    recorder->stagingFill += piece;
    data += piece;
    length -= piece;
    if (recorder->stagingFill < unit) return 0;
    if (const int error = FlushStaging(recorder)) return error;
  }
  return 0;
}

int PadReservedTrack(DriveRecorder* recorder) {
  if (recorder->nextWritable >= recorder->reservedEnd) return 0;
  const uint32_t chunk = LargestWrite(recorder);
  auto* zeros = static_cast<uint8_t*>(VirtualAlloc(nullptr, chunk, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (zeros == nullptr) {
    Report(recorder, ReportDelivery, ReportedCode(KYUDF_E_NO_MEMORY));
    return KYUDF_E_DRIVE_REPORTED;
  }
  int result = 0;
  while (result == 0 && recorder->nextWritable < recorder->reservedEnd) {
    const uint32_t blocks = std::min(chunk / kBlockSize, recorder->reservedEnd - recorder->nextWritable);
    result = WriteDirect(recorder, zeros, blocks * kBlockSize);
  }
  VirtualFree(zeros, 0, MEM_RELEASE);
  return result;
}

int RecorderPlaceBlock(DriveRecorder* recorder, uint32_t address, const uint8_t* block) {
  // Only the overwrite strategies have a staging buffer; their media take writes anywhere.
  if (recorder->strategy == nullptr || recorder->staging == nullptr) return 0;
  const uint32_t unit = recorder->stagingSize;
  const uint32_t start = address / (unit / kBlockSize) * (unit / kBlockSize);
  auto* buffer = static_cast<uint8_t*>(VirtualAlloc(nullptr, unit, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (buffer == nullptr) {
    Report(recorder, ReportDelivery, ReportedCode(KYUDF_E_NO_MEMORY));
    return KYUDF_E_DRIVE_REPORTED;
  }
  // The whole unit is read back and written again (a DVD-RW takes whole packets only), the block in it.
  int result = SendChecked(recorder, Read10Command(start, unit / kBlockSize, buffer)) ? 0 : KYUDF_E_DRIVE_REPORTED;
  if (result == 0) {
    std::memcpy(buffer + (address - start) * kBlockSize, block, kBlockSize);
    const uint32_t next = recorder->nextWritable, free = recorder->freeBlocks;
    recorder->nextWritable = start;
    result = WriteInPieces(recorder, buffer, unit, LargestWrite(recorder));
    recorder->nextWritable = next;
    recorder->freeBlocks = free;
  }
  VirtualFree(buffer, 0, MEM_RELEASE);
  return result;
}

int RecorderWrite(DriveRecorder* recorder, const uint8_t* data, uint32_t length) {
  // Without a strategy the medium was refused when it was prepared, and that was reported.
  if (recorder->strategy == nullptr) return KYUDF_E_DRIVE_REPORTED;
  return recorder->strategy->write(recorder, data, length);
}

int RecorderSkip(DriveRecorder* recorder, uint64_t length, uint64_t* accounted) {
  *accounted = 0;
  if (recorder->nextWritable >= recorder->formattedLimit) return 0;  // sequential media: zeros are written

  if (recorder->stagingFill > 0) {
    const uint32_t zeros =
        static_cast<uint32_t>(std::min<uint64_t>(recorder->stagingSize - recorder->stagingFill, length));
    std::memset(recorder->staging + recorder->stagingFill, 0, zeros);
    recorder->stagingFill += zeros;
    if (recorder->stagingFill == recorder->stagingSize) {
      if (const int error = FlushStaging(recorder)) return error;
    }
    *accounted = zeros;
    length -= zeros;
    if (length == 0) return 0;
  }

  uint64_t blocks = length / kBlockSize;
  const uint64_t room =
      recorder->formattedLimit > recorder->nextWritable ? recorder->formattedLimit - recorder->nextWritable : 0;
  if (blocks > room) {
    blocks = room;
    length = blocks * kBlockSize;
  }
  if (recorder->staging != nullptr) {
    const uint32_t unitBlocks = recorder->stagingSize / kBlockSize;
    blocks = blocks / unitBlocks * unitBlocks;
  }
  AdvanceAddress(recorder, static_cast<uint32_t>(blocks));
  *accounted += blocks * kBlockSize;

  // The rest, less than a staging unit, waits in the staging buffer as zeros.
  const uint64_t rest = length - blocks * kBlockSize;
  if (rest > 0 && recorder->staging != nullptr) {
    std::memset(recorder->staging, 0, rest);
    recorder->stagingFill = static_cast<uint32_t>(rest);
    *accounted += rest;
  }
  return 0;
}
