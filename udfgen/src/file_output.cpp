// The file output: an image file written front to back, unbuffered, one chunk per write.
#include "context.h"
#include "wprint.h"

namespace {

int FileSinkWrite(void* user, const void* data, uint64_t count) {
  const HANDLE file = *static_cast<HANDLE*>(user);
  DWORD written = 0;
  int result = 0;
  if (!WriteFile(file, data, static_cast<DWORD>(count), &written, nullptr))
    result = MapSystemError(GetLastError());
  else if (written != count)
    result = KYUDF_E_WRITE_FAULT;
  if (result != 0) utf16::Print(stderr, WSTR("Output file write error %d\n"), result);
  return result;
}

int OpenFileOutput(UdfContext* context, const WCHAR* path, uint64_t /*expectedSize*/, Sink* sink, int* creationResult) {
  context->outputFile = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING, nullptr);
  if (context->outputFile == INVALID_HANDLE_VALUE) return MapSystemError(GetLastError());
  sink->write = FileSinkWrite;
  sink->user = &context->outputFile;
  sink->chunkSize = context->dataBufferSize;
  sink->flags = 0;
  *creationResult = 0;
  return 0;
}

int CloseFileOutput(UdfContext* context, bool /*abandon*/) {
  const BOOL closed = CloseHandle(context->outputFile);
  context->outputFile = INVALID_HANDLE_VALUE;
  if (closed) return 0;
  // A write that the system finished after WriteFile had returned can fail as late as the close; the
  // image is then incomplete, which must not pass for success.
  const int result = MapSystemError(GetLastError());
  utf16::Print(stderr, WSTR("Output file write error %d\n"), result);
  return result;
}

// The image's size is known before its first byte: the file takes that size at once, so the writes
// that follow never lengthen it, and the host changes no file size per write. Where the file cannot
// be sized so, the writes lengthen it as they go, as without a known size.
void SizeFileOutput(UdfContext* context, uint64_t volumeBytes) {
  LARGE_INTEGER end, start;
  end.QuadPart = static_cast<LONGLONG>(volumeBytes);
  start.QuadPart = 0;
  if (SetFilePointerEx(context->outputFile, end, nullptr, FILE_BEGIN)) SetEndOfFile(context->outputFile);
  SetFilePointerEx(context->outputFile, start, nullptr, FILE_BEGIN);
}

}  // namespace

const OutputKind kFileOutput = {OpenFileOutput, CloseFileOutput, SizeFileOutput};
