// Progress runs: the drive's own progress values, held against an estimate of the time the work
// takes at the chosen write speed, so that a drive that reports little still shows movement.
#include <algorithm>

#include "drive/recorder/drive_recorder.h"

namespace {

constexpr uint32_t kTrustedDeviation = 0x1999;  // a tenth of a run
constexpr uint64_t kFileTimeUnitsPerMillisecond = 10000;

void AnnounceProgress(DriveRecorder* recorder) {
  const ProgressNote note = {recorder->progressCurrent, recorder->progressMaximum};
  Notify(recorder, NotifyProgress, reinterpret_cast<uintptr_t>(&note));
}

}  // namespace

uint64_t CurrentFileTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
}

void ProgressStart(DriveRecorder* recorder, uint32_t estimate) {
  recorder->progressCurrent = 0;
  recorder->progressMaximum = kProgressComplete;
  recorder->progressStart = CurrentFileTime();
  recorder->progressEstimate = estimate;
  AnnounceProgress(recorder);
}

void ProgressUpdate(DriveRecorder* recorder, uint32_t value) {
  if (recorder->progressMaximum == 0) return;
  if (recorder->writeSpeed != 0 && recorder->progressEstimate != 0) {
    const uint64_t now = CurrentFileTime();
    const uint64_t elapsed =
        now > recorder->progressStart ? (now - recorder->progressStart) / kFileTimeUnitsPerMillisecond : 0;
    // The share of the estimated work (MiB) done in the elapsed time at the write speed (kB/s).
    const uint64_t expected = (elapsed * recorder->writeSpeed * kProgressComplete / recorder->progressEstimate) >> 20;
    const uint64_t reported = value;
    if ((reported > expected ? reported - expected : expected - reported) > kTrustedDeviation)
      value = static_cast<uint32_t>(std::min<uint64_t>(expected, kProgressComplete));
    if (value < recorder->progressCurrent) value = recorder->progressCurrent;
    if (value >= kProgressComplete) value = kProgressComplete - 1;
  }
  if (value == recorder->progressCurrent) return;
  recorder->progressCurrent = value;
  AnnounceProgress(recorder);
}

void ProgressEnd(DriveRecorder* recorder) {
  if (recorder->progressCurrent != recorder->progressMaximum) {
    recorder->progressCurrent = recorder->progressMaximum;
    AnnounceProgress(recorder);
  }
  recorder->progressMaximum = 0;
  Notify(recorder, NotifyProgressEnded);
}
