#pragma once
// The image's directory tree: one node per directory or file, owned by the tree, which alone
// changes them: it builds them, records the content the generator places for a file, and writes
// the File Entries and directories at the flush.
#include <windows.h>

#include <cstdint>

#include "names.h"
#include "ondisc.h"
#include "primitives.h"

class OutputStream;

// Where a file's content stands.
enum class Content : uint8_t { None, Open, Closed };

struct UdfNode {
  UdfNode* nextInList = nullptr;   // the tree's node list, newest node first, the root last
  UdfNode* nextSibling = nullptr;  // the parent's children, in creation order
  UdfNode* parent = nullptr;       // the root is its own parent
  UdfNode* firstChild = nullptr;
  UdfNode* lastChild = nullptr;
  uint64_t informationLength = 0;  // a file: content so far; a directory: its directory data
  FILETIME accessTime{};
  FILETIME modificationTime{};
  uint32_t dataStart = 0;    // absolute sector of the content or directory data (0: none yet)
  uint32_t entrySector = 0;  // absolute sector of the File Entry (set by the flush)
  uint32_t subdirectoryCount = 0;
  uint16_t identifierFieldLength = 0;  // bytes of the identifier image after its fixed part
  bool isDirectory = false;
  Content content = Content::None;

  // The node's File Identifier Descriptor image, stored right after the node (none for the root):
  // the fixed part, the encoded name, zeros up to a multiple of 4.
  FileIdentifierDescriptor& identifier() { return *reinterpret_cast<FileIdentifierDescriptor*>(this + 1); }
  const FileIdentifierDescriptor& identifier() const {
    return *reinterpret_cast<const FileIdentifierDescriptor*>(this + 1);
  }
  const uint8_t* encodedName() const {
    return reinterpret_cast<const uint8_t*>(this + 1) + sizeof(FileIdentifierDescriptor);
  }
  uint32_t identifierSize() const { return sizeof(FileIdentifierDescriptor) + identifierFieldLength; }
};

class UdfTree {
 public:
  // The root: a directory, its own parent, both times the generator's creation time.
  explicit UdfTree(FILETIME creationTime);
  ~UdfTree();
  UdfTree(const UdfTree&) = delete;
  UdfTree& operator=(const UdfTree&) = delete;

  // Adds a directory or a file under `parent` (null: the root); null on failure, with `*error`:
  // KYUDF_E_WRONG_FILE for a parent that is not a directory, KYUDF_E_TOO_MANY_LINKS for a directory
  // under one whose link count cannot count another, KYUDF_E_NAME_TAKEN for a name that is recorded
  // (after shortening) as a sibling's is, KYUDF_E_NO_MEMORY. The tree is unchanged then.
  UdfNode* Add(UdfNode* parent, bool isDirectory, const WCHAR* name, uint32_t count, FILETIME accessTime,
               FILETIME modificationTime, int* error);

  // A file's content as the generator places it: opened, grown from its data start, closed.
  void OpenContent(UdfNode* file) { file->content = Content::Open; }
  void AddContent(UdfNode* file, uint32_t startSector, uint64_t bytes);
  void CloseContent(UdfNode* file) { file->content = Content::Closed; }

  UdfNode& root() { return root_; }
  const UdfNode& root() const { return root_; }
  uint32_t files() const { return files_; }
  uint32_t directories() const { return directories_; }
  // One File Entry per node and the directories' data.
  uint32_t MetadataSectors() const { return metadataSectors_; }

  // The flush steps, in this order: every file's File Entry, then every directory's File Entry and
  // data, newest node first, so the root comes last.
  int WriteFileEntries(OutputStream& output, const Encoding& encoding);
  void PlaceDirectories(uint32_t firstSector);
  int WriteDirectories(OutputStream& output, const Encoding& encoding);

 private:
  class NameIndex;
  void* Allocate(uint32_t bytes);
  int WriteDirectory(OutputStream& output, const Encoding& encoding, UdfNode* directory);

  UdfNode root_;
  UdfNode* nodeList_ = &root_;
  uint32_t files_ = 0;
  uint32_t directories_ = 1;
  uint32_t metadataSectors_ = 2;  // the root's File Entry and its directory data
  NameIndex* names_;
  // Nodes live in large blocks freed together: a tree of a million nodes costs no more than it holds.
  struct Block;
  Block* blocks_ = nullptr;
};

inline uint32_t DataSectors(const UdfNode* node) {
  return static_cast<uint32_t>((node->informationLength + kSectorSize - 1) / kSectorSize);
}

// The descriptors of the tree, into a zeroed area.
void BuildFileEntry(FileEntry& entry, const UdfNode* node, bool isRoot, const Encoding& encoding);
// A directory's entry for `named`, or its parent entry naming its parent.
enum class EntryKind { Child, Parent };
void BuildIdentifierDescriptor(FileIdentifierDescriptor& descriptor, EntryKind kind, const UdfNode* named,
                               uint32_t length, uint32_t sector, const Encoding& encoding);
