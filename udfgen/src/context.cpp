#include "context.h"

#include <new>

#include "wprint.h"

int NewContext(UdfContext** context) {
  *context = nullptr;
  auto* created = new (std::nothrow) UdfContext;
  if (created == nullptr) return KYUDF_E_NO_MEMORY;
  created->dataBuffer = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, created->dataBufferSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (created->dataBuffer == nullptr) {
    utf16::Print(stderr, WSTR("Out of memory allocating the temporary data buffer\n"));
    delete created;
    return KYUDF_E_NOT_FOUND;
  }
  *context = created;
  return 0;
}

int AttachGenerator(UdfContext* context, GeneratorParams output, const WCHAR* label) {
  output.label = label != nullptr ? label : WSTR("");
  output.labelLength = static_cast<uint32_t>(utf16::Length(output.label));
  output.sectorSize = kSectorSize;
  output.sourceAlignment = kSectorSize;
  context->bytesWritten = 0;
  context->generator = CreateGenerator(output);
  return context->generator != nullptr ? 0 : KYUDF_E_NO_MEMORY;
}

void ReleaseContext(UdfContext* context) {
  ReleaseGenerator(context->generator);
  VirtualFree(context->dataBuffer, 0, MEM_RELEASE);
  delete context;
}

int KYUDF_API KyUdfContextCreate(const KyUdfChar* outputPath, const KyUdfChar* volumeLabel, int toDrive,
                                 uint64_t expectedImageSize, UdfContext** context) {
  // A failed creation releases what it built and leaves no context to the caller.
  *context = nullptr;
  UdfContext* created = nullptr;
  int result = NewContext(&created);
  if (result != 0) return result;
  GeneratorParams output;
  result = toDrive ? OpenDriveOutput(created, outputPath, expectedImageSize, &output)
                   : OpenFileOutput(created, outputPath, &output);
  if (result == 0) result = AttachGenerator(created, output, volumeLabel);
  if (result != 0) {
    CloseFileOutput(created);
    ReleaseContext(created);
    return result;
  }
  *context = created;
  return 0;
}

// Without the drive layer no drive context can exist, so there is only a file output to close.
int KYUDF_API KyUdfContextDestroy(UdfContext* context, int /*isDrive*/, int /*abandon*/) {
  if (context == nullptr) return 0;
  const int result = CloseFileOutput(context);
  ReleaseContext(context);
  return result;
}

uint64_t KYUDF_API KyUdfGetBytesWritten(UdfContext* context) { return context->bytesWritten; }

uint32_t KYUDF_API KyUdfGetMediaSize(UdfContext* context) { return context->mediaSize; }

const KyUdfChar* KYUDF_API KyUdfGetWriterName(UdfContext* context) { return context->writerName; }
