// Building the tree: names, nodes and the sizes that grow with them.
#include <cstdlib>
#include <cstring>
#include <new>

#include "generator.h"

namespace {

FILETIME OrNow(FILETIME time) {
  if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0) GetSystemTimeAsFileTime(&time);
  return time;
}

void LinkNode(UdfGenerator* generator, UdfNode* node) {
  node->nextInList = generator->nodeList;
  generator->nodeList = node;
  UdfNode* parent = node->parent;
  if (node->isDirectory) {
    ++generator->directories;
    ++parent->subdirectoryCount;
  } else {
    ++generator->files;
  }
  if (parent->lastChild != nullptr)
    parent->lastChild->nextSibling = node;
  else
    parent->firstChild = node;
  parent->lastChild = node;
  parent->informationLength += kIdentifierFixedSize + node->identifierFieldLength;
}

UdfNode* CreateNode(UdfGenerator* generator, UdfNode* parent, bool isDirectory, const WCHAR* name, uint32_t count) {
  // Once the size is enforced or the volume is flushed, the metadata's size is fixed.
  if (generator->enforcedDataEnd != 0 || generator->flushed) return nullptr;
  if (parent == nullptr) parent = &generator->root;
  if (!parent->isDirectory) return nullptr;

  WCHAR shortened[kMaxNameUnits];
  const uint32_t units = ShortenName(name, count, shortened);
  if (units < count) name = shortened;
  const uint32_t nameBytes = EncodeCs0(name, units, nullptr, 0);
  const uint32_t fieldLength = ((nameBytes + kIdentifierFixedSize - 1) & ~3u) - (kIdentifierFixedSize - 4);

  void* block = std::calloc(1, sizeof(UdfNode) + kIdentifierFixedSize + fieldLength);
  if (block == nullptr) return nullptr;
  auto* node = new (block) UdfNode;
  node->identifier = static_cast<uint8_t*>(block) + sizeof(UdfNode);
  node->identifierFieldLength = fieldLength;
  node->identifier[19] = static_cast<uint8_t>(nameBytes);
  EncodeCs0(name, units, node->identifier + kIdentifierFixedSize, 0);
  node->isDirectory = isDirectory;
  node->parent = parent;
  LinkNode(generator, node);
  return node;
}

}  // namespace

uint32_t ShortenName(const WCHAR* units, uint32_t count, WCHAR* shortened) {
  uint32_t limit = kMaxNameUnits;
  for (uint32_t i = 0; i < count; ++i)
    if (units[i] > 0xFF) limit = kMaxNameUnits / 2;
  if (count <= limit) return count;
  uint32_t dot = count;
  for (uint32_t i = count; i > 0; --i)
    if (units[i - 1] == u'.') {
      dot = i - 1;
      break;
    }
  const uint32_t extension = count - dot;
  if (dot < count && extension < limit) {
    std::memcpy(shortened, units, (limit - extension) * sizeof(WCHAR));
    std::memcpy(shortened + limit - extension, units + dot, extension * sizeof(WCHAR));
  } else {
    std::memcpy(shortened, units, limit * sizeof(WCHAR));
  }
  return limit;
}

UdfNode* GeneratorMkDir(UdfGenerator* generator, UdfNode* parent, const WCHAR* name, uint32_t count, FILETIME time) {
  UdfNode* node = CreateNode(generator, parent, true, name, count);
  if (node == nullptr) return nullptr;
  node->informationLength = kParentEntrySize;
  node->accessTime = node->modificationTime = OrNow(time);
  return node;
}

UdfNode* GeneratorCreateFile(UdfGenerator* generator, UdfNode* parent, const WCHAR* name, uint32_t count,
                             FILETIME accessTime, FILETIME modificationTime) {
  UdfNode* node = CreateNode(generator, parent, false, name, count);
  if (node == nullptr) return nullptr;
  node->accessTime = OrNow(accessTime);
  node->modificationTime = OrNow(modificationTime);
  return node;
}

void InitRootNode(UdfGenerator* generator) {
  UdfNode& root = generator->root;
  root.isDirectory = true;
  root.parent = &root;
  root.informationLength = kParentEntrySize;
  root.accessTime = root.modificationTime = generator->creationTime;
  generator->nodeList = &root;
}

void FreeNodes(UdfGenerator* generator) {
  UdfNode* node = generator->nodeList;
  while (node != nullptr) {
    UdfNode* next = node->nextInList;
    if (node != &generator->root) std::free(node);
    node = next;
  }
  generator->nodeList = nullptr;
}

uint32_t MetadataSectors(const UdfGenerator* generator) {
  uint32_t sectors = 0;
  for (const UdfNode* node = generator->nodeList; node != nullptr; node = node->nextInList)
    sectors += 1 + (node->isDirectory ? DataSectors(node) : 0);
  return sectors;
}
