// The drive output: the context's side of a recorder. Creating the context opens the drive, sizes the
// write chunks by the adapter's transfer limit and prepares the medium; the generator's sink writes
// through the recorder and skips where the medium allows; destroying the context finishes the recording
// or abandons it.
#include "drive_output.h"

#include <algorithm>
#include <new>

#include "wprint.h"

struct DriveOutput {
  DriveRecorder* recorder = nullptr;
  uint32_t chunk = 0;             // the adapter's maximum transfer length, in whole blocks
  uint8_t* zeroBuffer = nullptr;  // one chunk of zeros, from the page allocator
  DriveOutputOptions options;
};

namespace {

// What the context keeps of the drive's notifications: its name and the medium's free size in MiB.
void ContextNotify(void* user, uint32_t code, uintptr_t value) {
  auto* context = static_cast<UdfContext*>(user);
  if (code == NotifyDriveIdentity) {
    const auto* identity = reinterpret_cast<const WCHAR*>(value);
    size_t length = 0;
    for (; identity[length] != 0 && length + 1 < std::size(context->writerName); ++length)
      context->writerName[length] = identity[length];
    context->writerName[length] = 0;
  } else if (code == NotifyCapacity) {
    context->mediaSize = static_cast<uint32_t>(value / 512);
  }
  const DriveOutputOptions& options = context->drive->options;
  if (options.notify != nullptr) options.notify(options.user, code, value);
}

// Errors reach the context as codes, so it ignores the reports; an observer may show them.
void ContextReport(void* user, uint32_t code, uintptr_t value) {
  const DriveOutputOptions& options = static_cast<UdfContext*>(user)->drive->options;
  if (options.report != nullptr) options.report(options.user, code, value);
}

// Hands `count` bytes to the recorder in pieces of at most one chunk; null data sends zeros.
int WriteInChunks(DriveOutput* drive, const uint8_t* data, uint64_t count) {
  while (count > 0) {
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(count, drive->chunk));
    if (const int error = RecorderWrite(drive->recorder, data != nullptr ? data : drive->zeroBuffer, piece))
      return error;
    if (data != nullptr) data += piece;
    count -= piece;
  }
  return 0;
}

int DriveSinkWrite(void* user, const void* data, uint64_t count) {
  auto* recorder = static_cast<DriveRecorder*>(user);
  DriveOutput* drive = static_cast<UdfContext*>(recorder->owner)->drive;
  if (data != nullptr) return WriteInChunks(drive, static_cast<const uint8_t*>(data), count);
  // A skip: what the medium cannot pass over is written as zeros.
  uint64_t accounted = 0;
  if (const int error = RecorderSkip(recorder, count, &accounted)) return error;
  return WriteInChunks(drive, nullptr, count - accounted);
}

int DriveSinkPlace(void* user, uint32_t sector, const void* data) {
  return RecorderPlaceBlock(static_cast<DriveRecorder*>(user), sector, static_cast<const uint8_t*>(data));
}

void ReleaseDrive(UdfContext* context) {
  DriveOutput* drive = context->drive;
  if (drive->zeroBuffer != nullptr) VirtualFree(drive->zeroBuffer, 0, MEM_RELEASE);
  RecorderFree(drive->recorder);
  delete drive;
  context->drive = nullptr;
}

// Reports that the drive layer made already (-23) are not printed again.
void PrintUnlessReported(const WCHAR* format, int code) {
  if (code != KYUDF_E_DRIVE_REPORTED) utf16::Print(stderr, format, code);
}

int OpenDriveOutput(UdfContext* context, const WCHAR* path, uint64_t expectedSize, Sink* sink, int* creationResult) {
  auto* drive = new (std::nothrow) DriveOutput;
  if (drive == nullptr) return KYUDF_E_NO_MEMORY;
  if (context->outputOptions != nullptr)
    drive->options = *static_cast<const DriveOutputOptions*>(context->outputOptions);
  context->drive = drive;

  RecorderParams params;
  params.options = drive->options.recorderOptions;
  params.notify = ContextNotify;
  params.report = ContextReport;
  params.user = context;
  if (const int error = RecorderOpen(path, params, &drive->recorder)) {
    if (error != KYUDF_E_DRIVE_REPORTED) utf16::Print(stderr, WSTR("Cannot open CD/DVD drive %ws (%d)\n"), path, error);
    delete drive;
    context->drive = nullptr;
    return KYUDF_E_NOT_FOUND;
  }
  drive->recorder->owner = context;

  int error = RecorderQueryLimits(drive->recorder, &drive->chunk);
  if (error == 0) {
    // Fresh pages from the page allocator are zero.
    drive->zeroBuffer =
        static_cast<uint8_t*>(VirtualAlloc(nullptr, drive->chunk, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (drive->zeroBuffer == nullptr) error = KYUDF_E_NO_MEMORY;
  }
  if (error != 0) {
    ReleaseDrive(context);
    PrintUnlessReported(WSTR("Cannot initialize CD/DVD drive(%d)\n"), error);
    return KYUDF_E_NOT_FOUND;
  }
  RecorderSetExpectedSize(drive->recorder, expectedSize);
  *creationResult = RecorderPrepareMedia(drive->recorder);
  if (*creationResult != 0) PrintUnlessReported(WSTR("CD/DVD media init error %d\n"), *creationResult);

  sink->write = DriveSinkWrite;
  sink->place = DriveSinkPlace;
  sink->user = drive->recorder;
  sink->chunkSize = drive->chunk;
  sink->flags = SinkCanSkip;
  return 0;
}

int CloseDriveOutput(UdfContext* context, bool abandon) {
  int result = 0;
  if (abandon) {
    RecorderAbandon(context->drive->recorder);
  } else {
    result = RecorderFinish(context->drive->recorder);
    if (result != 0) PrintUnlessReported(WSTR("CD/DVD media close error %d\n"), result);
  }
  ReleaseDrive(context);
  return result;
}

}  // namespace

const OutputKind kDriveOutput = {OpenDriveOutput, CloseDriveOutput};

int CreateDriveContext(const WCHAR* path, const WCHAR* label, uint64_t expectedSize, const DriveOutputOptions& options,
                       UdfContext** context) {
  return CreateContext(kDriveOutput, path, label, expectedSize, context, &options);
}
