// Streaming one source file into the image through the context's page-aligned data buffer.
#include "context.h"
#include "wprint.h"

int KYUDF_API KyUdfWriteTheFile(const KyUdfChar* sourcePath, UdfContext* context, UdfNode* file) {
  const HANDLE source = CreateFileW(sourcePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING, nullptr);
  if (source == INVALID_HANDLE_VALUE) {
    const int result = MapSystemError(GetLastError());
    utf16::Print(stderr, WSTR("Cannot open %ws (%d)\n"), sourcePath, result);
    return result;
  }
  UdfGenerator* generator = context->generator;
  for (bool firstPass = true;; firstPass = false) {
    DWORD read = 0;
    if (!ReadFile(source, context->dataBuffer, context->dataBufferSize, &read, nullptr)) {
      const int result = MapSystemError(GetLastError());
      CloseHandle(source);
      utf16::Print(stderr, WSTR("Cannot read from %ws (%d)\n"), sourcePath, result);
      return result;
    }
    // An empty source still reaches the generator once: that starts the volume and opens the file.
    if (read > 0 || firstPass) {
      const int result = WriteFileData(generator, file, context->dataBuffer, read);
      context->bytesWritten += read;
      if (result != 0) {
        CloseHandle(source);
        utf16::Print(stderr, WSTR("Cannot write %ws to the UDF image (%d)\n"), sourcePath, result);
        return result;
      }
    }
    if (read == 0) break;
  }
  const int result = CloseFileData(generator, file);
  CloseHandle(source);
  if (result != 0) {
    utf16::Print(stderr, WSTR("Cannot close %ws in the UDF image (%d)\n"), sourcePath, result);
    return result;
  }
  return 0;
}
