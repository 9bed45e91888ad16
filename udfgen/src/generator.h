#pragma once
// The volume generator: turns the tree and the streamed file contents into the byte stream of one
// UDF volume, strictly front to back, through one output function.
#include <windows.h>

#include <cstdint>

#include "primitives.h"
#include "tamberlin/Tamberlin.h"
#include "udf_format.h"
#include "tree.h"

// The output function. With data: append `count` bytes. With null data: advance by `count` zero
// bytes (a skip; only sent to outputs that declare SinkCanSkip). Returns 0 or a library error code.
// Every write is a whole number of sectors and at most one chunk long.
using SinkWrite = int (*)(void* user, const void* data, uint64_t count);

constexpr uint32_t SinkCanSkip = 2;

struct GeneratorParams {
  SinkWrite sink = nullptr;
  void* sinkUser = nullptr;
  const WCHAR* label = nullptr;  // copied by CreateGenerator
  uint32_t labelLength = 0;
  uint32_t sectorSize = 2048;
  uint32_t chunkSize = 65536;    // a multiple of the sector size
  uint32_t sourceAlignment = 2048;
  uint32_t flags = 0;
};

struct UdfGenerator {
  GeneratorParams params;
  WCHAR* label = nullptr;  // the generator's own copy
  uint64_t position = 0;   // byte offset of the next byte: handed to the sink plus buffered
  void* bufferBlock = nullptr;
  uint8_t* buffer = nullptr;  // one chunk, aligned to the source alignment
  uint32_t fill = 0;
  FILETIME creationTime{};
  int32_t zoneOffset = 0;
  CrcTable crcTable{};
  uint32_t files = 0;
  uint32_t directories = 1;
  bool volumeStarted = false;
  bool flushed = false;
  UdfNode* nodeList = nullptr;
  UdfNode* openFile = nullptr;
  uint32_t fileSetSector = 0;
  uint32_t tailAnchorSector = 0;
  uint64_t enforcedDataEnd = 0;
  UdfNode root;
};

UdfGenerator* CreateGenerator(const GeneratorParams& params);
void ReleaseGenerator(UdfGenerator* generator);

// File content: one file open at a time, from its first WriteFileData to CloseFileData.
int WriteFileData(UdfGenerator* generator, UdfNode* file, const uint8_t* data, uint32_t count);
int CloseFileData(UdfGenerator* generator, UdfNode* file);

int FlushGenerator(UdfGenerator* generator);

uint64_t GeneratorOverhead(const UdfGenerator* generator);
uint64_t GeneratorFlushSize(const UdfGenerator* generator);
uint64_t EnforceVolumeSize(UdfGenerator* generator, uint64_t volumeSize);

// Output primitives. A descriptor is built in BeginSector's zeroed sector, then CommitSector.
inline uint32_t CurrentSector(const UdfGenerator* generator) {
  return static_cast<uint32_t>(generator->position / kSectorSize);
}
uint8_t* BeginSector(UdfGenerator* generator);
int CommitSector(UdfGenerator* generator);
int EmitZeroSectors(UdfGenerator* generator, uint32_t count);
int AppendBytes(UdfGenerator* generator, const uint8_t* data, uint32_t count);
int PadToSector(UdfGenerator* generator);
int FlushOutput(UdfGenerator* generator);  // the last, possibly partial, buffer
