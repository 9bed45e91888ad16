#include "source_content.h"

#include "wprint.h"

HANDLE OpenSourceFile(const WCHAR* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_BUFFERING, nullptr);
}

// The source's bytes take one path: read unbuffered into the context's page-aligned data buffer,
// then handed to the generator, whose output stream passes whole aligned chunks on as they are and
// copies the rest into its buffer.
int WriteSourceContent(UdfContext* context, HANDLE source, const WCHAR* path, UdfNode* file) {
  const bool open = source != INVALID_HANDLE_VALUE;
  // The source is closed before every return.
  // A drive failure (-23) has been reported by the drive layer already.
  auto fail = [&](const WCHAR* format, int result) {
    if (open) CloseHandle(source);
    if (result != KYUDF_E_DRIVE_REPORTED) utf16::Print(stderr, format, path, result);
    return result;
  };
  // A file whose content was written, or left open by a failed run, cannot start again from its
  // first byte.
  if (file == nullptr || file->content != Content::None)
    return fail(WSTR("Cannot write %ws to the UDF image (%d)\n"), KYUDF_E_WRONG_FILE);
  UdfGenerator* generator = context->generator;
  for (bool firstPass = true;; firstPass = false) {
    DWORD read = 0;
    if (open && !ReadFile(source, context->dataBuffer, context->dataBufferSize, &read, nullptr))
      return fail(WSTR("Cannot read from %ws (%d)\n"), MapSystemError(GetLastError()));
    // An empty source still reaches the generator once: that starts the volume and opens the file.
    if (read > 0 || firstPass) {
      const int result = WriteFileData(generator, file, context->dataBuffer, read);
      context->bytesWritten += read;
      if (result != 0) return fail(WSTR("Cannot write %ws to the UDF image (%d)\n"), result);
    }
    if (read == 0) break;
  }
  if (const int result = CloseFileData(generator, file))
    return fail(WSTR("Cannot close %ws in the UDF image (%d)\n"), result);
  if (open) CloseHandle(source);
  return 0;
}
