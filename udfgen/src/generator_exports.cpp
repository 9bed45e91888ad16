// The six generator exports: each takes the generator out of the context.
#include <algorithm>

#include "context.h"
#include "utf16.h"

namespace {

FILETIME ToFileTime(KyUdfFileTime time) {
  FILETIME converted;
  converted.dwLowDateTime = static_cast<DWORD>(time);
  converted.dwHighDateTime = static_cast<DWORD>(time >> 32);
  return converted;
}

}  // namespace

UdfNode* KYUDF_API KyUdfGeneratorMkDirEx(UdfContext* context, UdfNode* parent, const KyUdfChar* name,
                                         uint32_t nameLength, KyUdfFileTime time) {
  return GeneratorMkDir(context->generator, parent, name, nameLength, ToFileTime(time));
}

UdfNode* KYUDF_API KyUdfGeneratorCreateFileEx(UdfContext* context, UdfNode* parent, const KyUdfChar* name,
                                              uint32_t nameLength, KyUdfFileTime accessTime,
                                              KyUdfFileTime modificationTime) {
  // The name is terminated; a length beyond the terminator is cut to it.
  const auto terminated = static_cast<uint32_t>(utf16::Length(name));
  return GeneratorCreateFile(context->generator, parent, name, std::min(nameLength, terminated), ToFileTime(accessTime),
                             ToFileTime(modificationTime));
}

int KYUDF_API KyUdfGeneratorFlushEx(UdfContext* context) { return FlushGenerator(context->generator); }

uint64_t KYUDF_API KyUdfGeneratorGetFlushSizeEx(UdfContext* context) {
  return GeneratorFlushSize(context->generator);
}

uint64_t KYUDF_API KyUdfGeneratorGetOverheadEx(UdfContext* context) {
  return GeneratorOverhead(context->generator);
}

uint64_t KYUDF_API KyUdfGeneratorEnforceVolumeSizeEx(UdfContext* context, uint64_t volumeSize) {
  return EnforceVolumeSize(context->generator, volumeSize);
}
