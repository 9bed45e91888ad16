// Creating and destroying contexts, the getters, and the library's codes for Windows errors.
#include "context.h"

#include <new>

#include "utf16.h"
#include "wprint.h"

namespace {

void ReleaseContext(UdfContext* context) {
  ReleaseGenerator(context->generator);
  VirtualFree(context->dataBuffer, 0, MEM_RELEASE);
  delete context;
}

}  // namespace

int CreateContext(const OutputKind& kind, const WCHAR* path, const WCHAR* label, uint64_t expectedSize,
                  UdfContext** context, const void* outputOptions) {
  // A failed creation releases what it built and leaves no context to the caller.
  *context = nullptr;
  auto* created = new (std::nothrow) UdfContext;
  if (created == nullptr) return KYUDF_E_NO_MEMORY;
  created->dataBuffer =
      static_cast<uint8_t*>(VirtualAlloc(nullptr, created->dataBufferSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (created->dataBuffer == nullptr) {
    utf16::Print(stderr, WSTR("Out of memory allocating the temporary data buffer\n"));
    delete created;
    return KYUDF_E_NOT_FOUND;
  }
  created->outputOptions = outputOptions;
  GeneratorParams params;
  int creationResult = 0;
  if (const int result = kind.open(created, path, expectedSize, &params.sink, &creationResult)) {
    ReleaseContext(created);
    return result;
  }
  created->output = &kind;
  params.label = label != nullptr ? label : WSTR("");
  params.labelLength = static_cast<uint32_t>(utf16::Length(params.label));
  created->generator = CreateGenerator(params);
  if (created->generator == nullptr) {
    kind.close(created, true);
    ReleaseContext(created);
    return KYUDF_E_NO_MEMORY;
  }
  *context = created;
  return creationResult;
}

int DestroyContext(UdfContext* context, bool abandon) {
  if (context == nullptr) return 0;
  // Data still in the generator's buffer is discarded: the caller flushes first.
  ReleaseGenerator(context->generator);
  context->generator = nullptr;
  const int result = context->output->close(context, abandon);
  ReleaseContext(context);
  return result;
}

int KYUDF_API KyUdfContextCreate(const KyUdfChar* outputPath, const KyUdfChar* volumeLabel, int toDrive,
                                 uint64_t expectedImageSize, UdfContext** context) {
  return CreateContext(toDrive ? kDriveOutput : kFileOutput, outputPath, volumeLabel, expectedImageSize, context);
}

// The context knows its output, so a flag that does not repeat the creation's choice ends the right
// one all the same.
int KYUDF_API KyUdfContextDestroy(UdfContext* context, int /*isDrive*/, int abandon) {
  return DestroyContext(context, abandon != 0);
}

uint64_t KYUDF_API KyUdfGetBytesWritten(UdfContext* context) {
  return context->bytesWritten;
}

uint32_t KYUDF_API KyUdfGetMediaSize(UdfContext* context) {
  return context->mediaSize;
}

const KyUdfChar* KYUDF_API KyUdfGetWriterName(UdfContext* context) {
  return context->writerName;
}

int MapSystemError(DWORD error) {
  // Windows errors that are library codes under their own number.
  static constexpr DWORD kKept[] = {5,    8,    13,   19,   23,   31,   32,   50,   53,   67,   71,   80,
                                    86,   87,   112,  121,  123,  170,  234,  1219, 1326, 1327, 1328, 1329,
                                    1330, 1331, 1380, 1392, 1396, 1450, 1630, 5023, 6000, 6001, 6002};
  if (error == 0) return 0;
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_MOD_NOT_FOUND) return -2;
  if (error == ERROR_ALREADY_EXISTS) return -80;
  if (error == ERROR_BAD_EXE_FORMAT) return -1392;
  if (error == 1385) return -1380;  // a logon type not granted: a logon failure
  for (const DWORD kept : kKept)
    if (kept == error) return -static_cast<int>(error);
  return KYUDF_E_WRITE_FAULT;
}
