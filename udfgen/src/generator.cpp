#include <cstring>
#include <new>

#include "generator.h"

namespace {

// The page allocator's blocks start on its allocation granularity; a larger source alignment needs
// room to move the buffer up to the next multiple of it.
bool AllocateOutputBuffer(UdfGenerator* generator) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const uint32_t alignment = generator->params.sourceAlignment;
  SIZE_T size = generator->params.chunkSize;
  if (alignment > system.dwAllocationGranularity) size += alignment - system.dwAllocationGranularity;
  generator->bufferBlock = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (generator->bufferBlock == nullptr) return false;
  const uintptr_t start = reinterpret_cast<uintptr_t>(generator->bufferBlock);
  generator->buffer = reinterpret_cast<uint8_t*>((start + alignment - 1) / alignment * alignment);
  return true;
}

}  // namespace

UdfGenerator* CreateGenerator(const GeneratorParams& params) {
  int32_t zoneOffset = 0;
  if (!ReadZoneOffset(&zoneOffset)) return nullptr;
  auto* generator = new (std::nothrow) UdfGenerator;
  if (generator == nullptr) return nullptr;
  generator->params = params;
  generator->label = new (std::nothrow) WCHAR[params.labelLength + 1];
  if (generator->label == nullptr || !AllocateOutputBuffer(generator)) {
    ReleaseGenerator(generator);
    return nullptr;
  }
  std::memcpy(generator->label, params.label, params.labelLength * sizeof(WCHAR));
  generator->label[params.labelLength] = 0;
  generator->params.label = generator->label;
  generator->zoneOffset = zoneOffset;
  GetSystemTimeAsFileTime(&generator->creationTime);
  BuildCrcTable(generator->crcTable);
  InitRootNode(generator);
  return generator;
}

void ReleaseGenerator(UdfGenerator* generator) {
  if (generator == nullptr) return;
  if (generator->bufferBlock != nullptr) VirtualFree(generator->bufferBlock, 0, MEM_RELEASE);
  FreeNodes(generator);
  delete[] generator->label;
  delete generator;
}
