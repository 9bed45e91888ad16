// The exports that work on a context's generator: the tree, the size operations, the flush, and
// streaming one source file into the image.
#include <algorithm>
#include <string>

#include "context.h"
#include "source_content.h"
#include "utf16.h"
#include "wprint.h"

namespace {

FILETIME ToFileTime(KyUdfFileTime time) {
  FILETIME converted;
  converted.dwLowDateTime = static_cast<DWORD>(time);
  converted.dwHighDateTime = static_cast<DWORD>(time >> 32);
  return converted;
}

// A node that could not be made: the Windows error for the caller's GetLastError, and a line for a
// name that its folder holds already or a folder that its folder cannot count.
UdfNode* Refused(int code, const WCHAR* name, uint32_t count) {
  const std::basic_string<WCHAR> terminated(name, count);
  if (code == KYUDF_E_NAME_TAKEN) {
    utf16::Print(stderr, WSTR("Cannot add %ws to the UDF image: its folder has an entry of that name already (%d)\n"),
                 terminated.c_str(), code);
  } else if (code == KYUDF_E_TOO_MANY_LINKS) {
    utf16::Print(stderr,
                 WSTR("Cannot add %ws to the UDF image: its folder has %u subfolders, the most its link count "
                      "records (%d)\n"),
                 terminated.c_str(), KYUDF_MAX_SUBFOLDERS, code);
  }
  SetLastError(static_cast<DWORD>(-code));
  return nullptr;
}

}  // namespace

UdfNode* KYUDF_API KyUdfGeneratorMkDirEx(UdfContext* context, UdfNode* parent, const KyUdfChar* name,
                                         uint32_t nameLength, KyUdfFileTime time) {
  int error = 0;
  UdfNode* node = GeneratorMkDir(context->generator, parent, name, nameLength, ToFileTime(time), &error);
  return node != nullptr ? node : Refused(error, name, nameLength);
}

UdfNode* KYUDF_API KyUdfGeneratorCreateFileEx(UdfContext* context, UdfNode* parent, const KyUdfChar* name,
                                              uint32_t nameLength, KyUdfFileTime accessTime,
                                              KyUdfFileTime modificationTime) {
  // The name is terminated; a length beyond the terminator is cut to it.
  const uint32_t count = std::min(nameLength, static_cast<uint32_t>(utf16::Length(name)));
  int error = 0;
  UdfNode* node = GeneratorCreateFile(context->generator, parent, name, count, ToFileTime(accessTime),
                                      ToFileTime(modificationTime), &error);
  return node != nullptr ? node : Refused(error, name, count);
}

int KYUDF_API KyUdfGeneratorFlushEx(UdfContext* context) {
  return FlushGenerator(context->generator);
}

uint64_t KYUDF_API KyUdfGeneratorGetFlushSizeEx(UdfContext* context) {
  return GeneratorFlushSize(context->generator);
}

uint64_t KYUDF_API KyUdfGeneratorGetOverheadEx(UdfContext* context) {
  return GeneratorOverhead(context->generator);
}

uint64_t KYUDF_API KyUdfGeneratorEnforceVolumeSizeEx(UdfContext* context, uint64_t volumeSize) {
  const uint64_t dataEnd = EnforceVolumeSize(context->generator, volumeSize);
  if (static_cast<int64_t>(dataEnd) > 0 && context->output->sized != nullptr)
    context->output->sized(context, volumeSize / kSectorSize * kSectorSize);
  return dataEnd;
}

int KYUDF_API KyUdfWriteTheFile(const KyUdfChar* sourcePath, UdfContext* context, UdfNode* file) {
  const HANDLE source = OpenSourceFile(sourcePath);
  if (source == INVALID_HANDLE_VALUE) {
    const int result = MapSystemError(GetLastError());
    utf16::Print(stderr, WSTR("Cannot open %ws (%d)\n"), sourcePath, result);
    return result;
  }
  return WriteSourceContent(context, source, sourcePath, file);
}
