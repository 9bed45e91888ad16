// Media initialisation: the drive's limits, capabilities and identity, a medium that is ready, and a
// strategy that has checked, erased or formatted the medium as needed and prepared writing.
#include "drive/commands/answers.h"
#include "drive/commands/mmc_commands.h"
#include "drive/recorder/strategies.h"
#include "tamberlin/Tamberlin.h"

namespace {

// Medium changes during media initialisation after which the medium is identified again; a drive
// that reports more keeps what it last said.
constexpr int kMediumChangesTaken = 3;

int ReadAdapterLimits(DriveRecorder* recorder) {
  AdapterLimits limits;
  if (const int error = QueryTransferLimits(recorder->device, &limits)) {
    Report(recorder, ReportAdapterQuery);
    return error;
  }
  recorder->maxTransferLength = limits.maxTransferLength;
  recorder->alignmentMask = limits.alignmentMask;
  return 0;
}

int AnnounceDriveIdentity(DriveRecorder* recorder) {
  WCHAR* identity = nullptr;
  if (const int error = ReadDriveIdentity(recorder, &identity)) return error;
  Notify(recorder, NotifyDriveIdentity, reinterpret_cast<uintptr_t>(identity));
  delete[] identity;
  return 0;
}

// Runs the strategy's operations for a medium that is ready to be written.
int PrepareWriting(DriveRecorder* recorder) {
  const MediaStrategy* strategy = recorder->strategy;
  if (strategy == &DiscAtOnceStrategy) Notify(recorder, NotifyDiscAtOnce);
  if (const int error = strategy->prepare(recorder)) return error;
  if (strategy->preWrite != nullptr && (recorder->options & OptionNoPreWrite) == 0) return strategy->preWrite(recorder);
  return 0;
}

}  // namespace

int RecorderPrepareMedia(DriveRecorder* recorder) {
  if (const int error = ReadAdapterLimits(recorder)) return error;

  const uint32_t capabilities = ReadDriveCapabilities(recorder->device);
  recorder->capabilities = capabilities;
  if ((capabilities & kCanEject) == 0) recorder->options &= ~uint32_t{OptionEject};
  if ((capabilities & kCanLoad) == 0) recorder->options &= ~uint32_t{OptionReload};

  ScsiResult result;
  BufferCapacity buffer;
  if (ReadBufferCapacity(recorder->device, &result, &buffer) == 0 && buffer.arrived)
    recorder->driveBufferSize = buffer.length;

  if (const int error = AnnounceDriveIdentity(recorder)) return error;
  if (const int error = CheckUnitReady(recorder)) return error;
  if (!SendChecked(recorder, StartStopUnitCommand(false, StopDisc)) ||
      !SendChecked(recorder, StartStopUnitCommand(false, StartDisc)))
    return KYUDF_E_DRIVE_REPORTED;

  bool first = true;
  bool erased = false;
  bool formatted = false;
  int changes = 0;
  int identified;
  recorder->device->mediumChanged = 0;
  recorder->lastBlockKept = false;
  while ((identified = IdentifyMedia(recorder, first)) == 0) {
    first = false;
    MediaStatus status = MediaStatus::Ready;
    if (const int error = recorder->strategy->status(recorder, &status)) return error;
    // The drive told of a medium change meanwhile: what was learned may be of the medium before.
    if (recorder->device->mediumChanged && changes < kMediumChangesTaken) {
      recorder->device->mediumChanged = 0;
      ++changes;
      continue;
    }
    switch (status) {
      case MediaStatus::Ready:
        return PrepareWriting(recorder);
      case MediaStatus::NeedsFormat:
        // A drive that still wants a format after one has run would be formatted forever.
        if (formatted) {
          Report(recorder, ReportNotWritable);
          return KYUDF_E_DRIVE_REPORTED;
        }
        if (const int error = recorder->strategy->format(recorder)) return error;
        formatted = true;
        break;
      case MediaStatus::NotBlank:
        if (IsWriteOnce(recorder->profile) || (recorder->options & OptionEraseNotBlank) == 0 || erased) {
          Report(recorder, ReportNotBlank);
          return KYUDF_E_DRIVE_REPORTED;
        }
        if (const int error = recorder->strategy->erase(recorder)) return error;
        erased = true;
        break;
    }
  }
  return identified;
}
