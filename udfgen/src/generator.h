#pragma once
// The volume generator: turns the tree and the streamed file contents into the byte stream of one
// UDF volume, strictly front to back, through its output stream. Its state is one value; the
// buffer belongs to the output stream and the nodes to the tree.
#include <windows.h>

#include <cstdint>

#include "output_stream.h"
#include "primitives.h"
#include "tamberlin/Tamberlin.h"
#include "tree.h"

// What a generator is made from. The context fills the sink from its output.
struct GeneratorParams {
  Sink sink;
  const WCHAR* label = nullptr;  // copied by CreateGenerator
  uint32_t labelLength = 0;
  uint32_t sectorSize = kSectorSize;
  uint32_t sourceAlignment = kSectorSize;
};

enum class GeneratorState : uint8_t {
  Empty,     // nothing written yet; the size may still be enforced
  Started,   // the volume start is written; file contents go in one at a time
  FileOpen,  // a file's content is being written
  Flushed,   // the flush has run (or failed): nothing more goes into the volume
};

struct UdfGenerator {
  UdfGenerator(const GeneratorParams& params, WCHAR* label, FILETIME creationTime);
  ~UdfGenerator() { delete[] label; }

  GeneratorParams params;
  WCHAR* label;  // the generator's own copy
  OutputStream output;
  FILETIME creationTime;
  Encoding encoding;
  UdfTree tree;
  GeneratorState state = GeneratorState::Empty;
  UdfNode* openFile = nullptr;
  uint32_t fileSetSector = 0;     // F
  uint32_t tailAnchorSector = 0;  // N
  uint64_t enforcedDataEnd = 0;   // 0, or the byte position at which file data must end
};

// Null when the time zone cannot be read or memory runs out.
UdfGenerator* CreateGenerator(const GeneratorParams& params);
void ReleaseGenerator(UdfGenerator* generator);

// Tree building while the tree may still change (before the size is enforced or the flush); null on
// failure with `*error` as UdfTree::Add gives it, or KYUDF_E_WRONG_FILE when the tree is fixed.
UdfNode* GeneratorMkDir(UdfGenerator* generator, UdfNode* parent, const WCHAR* name, uint32_t count, FILETIME time,
                        int* error);
UdfNode* GeneratorCreateFile(UdfGenerator* generator, UdfNode* parent, const WCHAR* name, uint32_t count,
                             FILETIME accessTime, FILETIME modificationTime, int* error);

// File content: one file open at a time, from its first WriteFileData to CloseFileData; each file
// once.
int WriteFileData(UdfGenerator* generator, UdfNode* file, const uint8_t* data, uint32_t count);
int CloseFileData(UdfGenerator* generator, UdfNode* file);

int FlushGenerator(UdfGenerator* generator);

uint64_t GeneratorOverhead(const UdfGenerator* generator);
uint64_t GeneratorFlushSize(const UdfGenerator* generator);
// The data end, or 0 for a size that cannot hold the tree, or KYUDF_E_WRONG_FILE as an unsigned
// number once the size is enforced or the volume started.
uint64_t EnforceVolumeSize(UdfGenerator* generator, uint64_t volumeSize);
