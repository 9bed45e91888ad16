// Building the tree: names, nodes, the sizes that grow with them, and the index that keeps two
// siblings from being recorded under one name.
#include "tree.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kBlockBytes = 1 << 20;

uint64_t HashName(const UdfNode* parent, const uint8_t* name, uint32_t length) {
  uint64_t hash = 14695981039346656037ULL ^ reinterpret_cast<uintptr_t>(parent);
  for (uint32_t i = 0; i < length; ++i) hash = (hash ^ name[i]) * 1099511628211ULL;
  return hash;
}

}  // namespace

struct UdfTree::Block {
  Block* next;
  uint32_t used;
  alignas(8) uint8_t bytes[kBlockBytes];
};

// Every node but the root, by parent and recorded name: open addressing, at most half full.
class UdfTree::NameIndex {
 public:
  ~NameIndex() { std::free(slots_); }

  // The sibling of `parent` recorded under `name`, or null.
  const UdfNode* Find(const UdfNode* parent, const uint8_t* name, uint32_t length) const {
    if (count_ == 0) return nullptr;
    for (size_t i = HashName(parent, name, length) & mask_;; i = (i + 1) & mask_) {
      const UdfNode* node = slots_[i];
      if (node == nullptr) return nullptr;
      if (node->parent == parent && node->identifier().identifierLength == length &&
          std::memcmp(node->encodedName(), name, length) == 0)
        return node;
    }
  }
  // Room for one more; false when the memory for it cannot be had.
  bool Reserve() {
    if (2 * (count_ + 1) <= capacity()) return true;
    const size_t capacity = slots_ == nullptr ? 1024 : 2 * this->capacity();
    auto** slots = static_cast<UdfNode**>(std::calloc(capacity, sizeof(UdfNode*)));
    if (slots == nullptr) return false;
    UdfNode** old = slots_;
    const size_t oldCapacity = this->capacity();
    slots_ = slots;
    mask_ = capacity - 1;
    for (size_t i = 0; i < oldCapacity; ++i)
      if (old[i] != nullptr) Place(old[i]);
    std::free(old);
    return true;
  }
  void Insert(UdfNode* node) {
    Place(node);
    ++count_;
  }

 private:
  size_t capacity() const { return slots_ == nullptr ? 0 : mask_ + 1; }
  void Place(UdfNode* node) {
    const uint32_t length = node->identifier().identifierLength;
    size_t i = HashName(node->parent, node->encodedName(), length) & mask_;
    while (slots_[i] != nullptr) i = (i + 1) & mask_;
    slots_[i] = node;
  }

  UdfNode** slots_ = nullptr;
  size_t mask_ = 0;
  size_t count_ = 0;
};

UdfTree::UdfTree(FILETIME creationTime) : names_(new (std::nothrow) NameIndex) {
  root_.isDirectory = true;
  root_.parent = &root_;
  root_.informationLength = kParentEntrySize;
  root_.accessTime = root_.modificationTime = creationTime;
}

UdfTree::~UdfTree() {
  delete names_;
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    std::free(blocks_);
    blocks_ = next;
  }
}

void* UdfTree::Allocate(uint32_t bytes) {
  bytes = (bytes + 7) & ~7u;
  if (blocks_ == nullptr || blocks_->used + bytes > kBlockBytes) {
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
    if (block == nullptr) return nullptr;
    block->next = blocks_;
    block->used = 0;
    blocks_ = block;
  }
  void* at = blocks_->bytes + blocks_->used;
  blocks_->used += bytes;
  return at;
}

UdfNode* UdfTree::Add(UdfNode* parent, bool isDirectory, const WCHAR* name, uint32_t count, FILETIME accessTime,
                      FILETIME modificationTime, int* error) {
  if (parent == nullptr) parent = &root_;
  if (!parent->isDirectory) {
    *error = KYUDF_E_WRONG_FILE;
    return nullptr;
  }
  WCHAR shortened[kMaxNameUnits];
  const uint32_t units = ShortenName(name, count, shortened);
  if (units < count) name = shortened;
  uint8_t encoded[1 + 2 * kMaxNameUnits / 2];
  const uint32_t nameBytes = EncodeCs0(name, units, encoded, 0);
  if (names_ == nullptr || !names_->Reserve()) {
    *error = KYUDF_E_NO_MEMORY;
    return nullptr;
  }
  if (names_->Find(parent, encoded, nameBytes) != nullptr) {
    *error = KYUDF_E_NAME_TAKEN;
    return nullptr;
  }
  // The whole descriptor, 38 bytes and the name, is a multiple of 4 bytes.
  const uint32_t fieldLength =
      ((nameBytes + sizeof(FileIdentifierDescriptor) + 3) & ~3u) - sizeof(FileIdentifierDescriptor);
  void* block = Allocate(sizeof(UdfNode) + sizeof(FileIdentifierDescriptor) + fieldLength);
  if (block == nullptr) {
    *error = KYUDF_E_NO_MEMORY;
    return nullptr;
  }
  auto* node = new (block) UdfNode;
  node->isDirectory = isDirectory;
  node->parent = parent;
  node->identifierFieldLength = static_cast<uint16_t>(fieldLength);
  auto* image = reinterpret_cast<uint8_t*>(&node->identifier());
  std::memset(image, 0, sizeof(FileIdentifierDescriptor) + fieldLength);
  node->identifier().identifierLength = static_cast<uint8_t>(nameBytes);
  std::memcpy(image + sizeof(FileIdentifierDescriptor), encoded, nameBytes);
  node->accessTime = accessTime;
  node->modificationTime = modificationTime;
  if (isDirectory) {
    node->informationLength = kParentEntrySize;
    ++directories_;
    ++parent->subdirectoryCount;
    metadataSectors_ += 2;  // its File Entry and its first sector of data
  } else {
    ++files_;
    metadataSectors_ += 1;
  }

  node->nextInList = nodeList_;
  nodeList_ = node;
  if (parent->lastChild != nullptr)
    parent->lastChild->nextSibling = node;
  else
    parent->firstChild = node;
  parent->lastChild = node;
  const uint32_t parentSectors = DataSectors(parent);
  parent->informationLength += node->identifierSize();
  metadataSectors_ += DataSectors(parent) - parentSectors;
  names_->Insert(node);
  return node;
}

void UdfTree::AddContent(UdfNode* file, uint32_t startSector, uint64_t bytes) {
  if (bytes == 0) return;
  if (file->dataStart == 0) file->dataStart = startSector;
  file->informationLength += bytes;
}
