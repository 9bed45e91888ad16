#pragma once
// The image's directory tree: one node per directory or file, owned by the generator.
#include <windows.h>

#include <cstdint>

#include "udf_format.h"

struct UdfGenerator;

struct UdfNode {
  UdfNode* nextInList = nullptr;   // the generator's node list, newest node first, the root last
  UdfNode* nextSibling = nullptr;  // the parent's children, in creation order
  UdfNode* parent = nullptr;       // the root is its own parent
  bool isDirectory = false;
  // The node's File Identifier Descriptor image, stored right after the node (null for the root):
  // 38 fixed bytes, the encoded name, zeros up to a multiple of 4.
  uint8_t* identifier = nullptr;
  uint32_t identifierFieldLength = 0;  // bytes after the fixed part
  uint64_t informationLength = 0;      // a file: content so far; a directory: its directory data
  FILETIME accessTime{};
  FILETIME modificationTime{};
  uint32_t dataStart = 0;    // absolute sector of the content or directory data (0: none yet)
  uint32_t entrySector = 0;  // absolute sector of the File Entry (set by the flush)
  UdfNode* firstChild = nullptr;
  UdfNode* lastChild = nullptr;
  uint32_t subdirectoryCount = 0;
};

// A File Identifier holds at most 255 bytes of compressed name: 254 units of one byte, or 127 units
// when any unit is above 0xFF.
constexpr uint32_t kMaxNameUnits = 254;

// Returns the number of units of the name as it is recorded. When that is fewer than `count`, the
// shortened name (the start of the name and its last extension, if shorter than the limit) has been
// written to `shortened`, which has room for kMaxNameUnits units.
uint32_t ShortenName(const WCHAR* units, uint32_t count, WCHAR* shortened);

// The tree operations behind the two exports; null on failure (no memory, a parent that is not a
// directory, or a tree that can no longer change).
UdfNode* GeneratorMkDir(UdfGenerator* generator, UdfNode* parent, const WCHAR* name, uint32_t count, FILETIME time);
UdfNode* GeneratorCreateFile(UdfGenerator* generator, UdfNode* parent, const WCHAR* name, uint32_t count,
                             FILETIME accessTime, FILETIME modificationTime);

void InitRootNode(UdfGenerator* generator);
void FreeNodes(UdfGenerator* generator);

inline uint32_t DataSectors(const UdfNode* node) {
  return static_cast<uint32_t>((node->informationLength + kSectorSize - 1) / kSectorSize);
}

// Metadata sectors of the tree: one File Entry per node and the directories' data.
uint32_t MetadataSectors(const UdfGenerator* generator);

// Descriptor builders, into a zeroed area.
void BuildFileEntry(UdfGenerator* generator, const UdfNode* node, uint32_t entrySector, uint8_t* sector);
void BuildIdentifierDescriptor(UdfGenerator* generator, uint8_t* image, const UdfNode* named,
                               uint32_t identifierFieldLength, uint32_t sector);

// The flush steps for the tree, in this order.
int WriteFileEntries(UdfGenerator* generator);
void PlaceDirectories(UdfGenerator* generator);
int WriteDirectory(UdfGenerator* generator, UdfNode* directory);
