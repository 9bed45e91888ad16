// Building the tree: names, nodes, the sizes that grow with them, and the index that keeps two
// siblings from being recorded under one name.
#include "tree.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kBlockBytes = 1 << 20;
// A folder's File Link Count, 16 bits, counts the folder and each of its subfolders.
static_assert(KYUDF_MAX_SUBFOLDERS + 1 == UINT16_MAX);

// A 64-bit fingerprint of a name under its parent (FNV-1a, then a finaliser that spreads it).
uint64_t Fingerprint(const UdfNode* parent, const uint8_t* name, uint32_t length) {
  uint64_t hash = 14695981039346656037ULL ^ reinterpret_cast<uintptr_t>(parent);
  for (uint32_t i = 0; i < length; ++i) hash = (hash ^ name[i]) * 1099511628211ULL;
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDULL;
  hash ^= hash >> 33;
  return hash != 0 ? hash : 1;  // 0 marks an empty slot
}

bool SameName(const UdfNode* node, const uint8_t* name, uint32_t length) {
  return node->identifier().identifierLength == length && std::memcmp(node->encodedName(), name, length) == 0;
}

}  // namespace

struct UdfTree::Block {
  Block* next;
  uint32_t used;
  alignas(8) uint8_t bytes[kBlockBytes];
};

// The fingerprints of every node's name under its parent: open addressing, at most half full, eight
// bytes a node. A fingerprint that is there already is checked against the parent's children, so
// the set touches no node unless a name is likely taken.
class UdfTree::NameIndex {
 public:
  ~NameIndex() { std::free(slots_); }

  bool Holds(uint64_t fingerprint) const {
    if (slots_ == nullptr) return false;
    for (size_t i = fingerprint & mask_; slots_[i] != 0; i = (i + 1) & mask_)
      if (slots_[i] == fingerprint) return true;
    return false;
  }
  // Room for one more; false when the memory for it cannot be had.
  bool Reserve() {
    if (2 * (count_ + 1) <= capacity()) return true;
    const size_t capacity = slots_ == nullptr ? 1024 : 2 * this->capacity();
    auto* slots = static_cast<uint64_t*>(std::calloc(capacity, sizeof(uint64_t)));
    if (slots == nullptr) return false;
    uint64_t* old = slots_;
    const size_t oldCapacity = this->capacity();
    slots_ = slots;
    mask_ = capacity - 1;
    for (size_t i = 0; i < oldCapacity; ++i)
      if (old[i] != 0) Place(old[i]);
    std::free(old);
    return true;
  }
  void Insert(uint64_t fingerprint) {
    Place(fingerprint);
    ++count_;
  }

 private:
  size_t capacity() const { return slots_ == nullptr ? 0 : mask_ + 1; }
  void Place(uint64_t fingerprint) {
    size_t i = fingerprint & mask_;
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = fingerprint;
  }

  uint64_t* slots_ = nullptr;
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
  if (isDirectory && parent->subdirectoryCount >= KYUDF_MAX_SUBFOLDERS) {
    *error = KYUDF_E_TOO_MANY_LINKS;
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
  const uint64_t fingerprint = Fingerprint(parent, encoded, nameBytes);
  if (names_->Holds(fingerprint)) {
    for (const UdfNode* sibling = parent->firstChild; sibling != nullptr; sibling = sibling->nextSibling) {
      if (SameName(sibling, encoded, nameBytes)) {
        *error = KYUDF_E_NAME_TAKEN;
        return nullptr;
      }
    }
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
  names_->Insert(fingerprint);
  return node;
}

void UdfTree::AddContent(UdfNode* file, uint32_t startSector, uint64_t bytes) {
  if (bytes == 0) return;
  if (file->dataStart == 0) file->dataStart = startSector;
  file->informationLength += bytes;
}
