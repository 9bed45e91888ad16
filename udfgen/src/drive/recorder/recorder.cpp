// The recorder's life: open, limits, expected size, free; and its two callbacks.
#include <new>

#include "drive/commands/device_open.h"
#include "drive/recorder/drive_recorder.h"
#include "tamberlin/Tamberlin.h"

void Notify(DriveRecorder* recorder, uint32_t code, uintptr_t value) {
  if (recorder->notify != nullptr) recorder->notify(recorder->user, code, value);
}

void Report(DriveRecorder* recorder, uint32_t code, uintptr_t value) {
  if (recorder->report != nullptr) recorder->report(recorder->user, code, value);
}

int RecorderOpen(const WCHAR* path, const RecorderParams& params, DriveRecorder** recorder) {
  *recorder = nullptr;
  auto* opened = new (std::nothrow) DriveRecorder;
  if (opened == nullptr) return KYUDF_E_NO_MEMORY;
  opened->options = params.options;
  if ((opened->options & OptionQuickFormat) == 0) opened->options &= ~uint32_t{OptionFormatRestricted};
  opened->notify = params.notify;
  opened->report = params.report;
  opened->user = params.user;
  LegacyMediaLock(path, &opened->legacyLock);  // without it the drive is merely less protected
  if (const int error = DeviceOpen(path, &opened->device)) {
    Report(opened, ReportOpenFailed, ReportedCode(error));
    LegacyMediaUnlock(&opened->legacyLock);
    delete opened;
    return KYUDF_E_DRIVE_REPORTED;
  }
  *recorder = opened;
  return 0;
}

int QueryTransferLimits(DriveDevice* device, AdapterLimits* limits) {
  if (const int error = QueryAdapterLimits(device, limits)) return error;
  device->alignmentMask = limits->alignmentMask;
  // Writes carry whole blocks: an adapter that cannot carry one cannot record.
  limits->maxTransferLength = limits->maxTransferLength / kBlockSize * kBlockSize;
  return limits->maxTransferLength == 0 ? KYUDF_E_BAD_DEVICE_DATA : 0;
}

int RecorderQueryLimits(DriveRecorder* recorder, uint32_t* maxTransferLength) {
  AdapterLimits limits;
  if (const int error = QueryTransferLimits(recorder->device, &limits)) return error;
  *maxTransferLength = limits.maxTransferLength;
  return 0;
}

void RecorderSetExpectedSize(DriveRecorder* recorder, uint64_t bytes) {
  // 0 and sizes whose blocks a 32-bit count cannot hold are unknown.
  uint64_t blocks = (bytes + kBlockSize - 1) / kBlockSize;
  if (bytes >= (uint64_t{1} << 43) || blocks > 0xFFFFFFFF) blocks = 0;
  recorder->reservationSize = static_cast<uint32_t>(blocks);
  recorder->expectedSize = static_cast<uint32_t>(blocks);
}

void RecorderFree(DriveRecorder* recorder) {
  if (recorder == nullptr) return;
  delete[] recorder->opcEntries;
  DeviceClose(recorder->device);
  LegacyMediaUnlock(&recorder->legacyLock);
  if (recorder->staging != nullptr) VirtualFree(recorder->staging, 0, MEM_RELEASE);
  delete recorder;
}
