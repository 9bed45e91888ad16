#pragma once
// The folder tree to put into an image: every folder and regular file below a root, parents before
// their children and the entries of one folder together, names in UTF-16, sizes and times read once
// before anything is written. The tree is read folder by folder relative to its parent, so paths
// longer than the host's path limit are read like any other.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SourceEntry {
  std::string name;          // the name in its folder, as the file system spells it
  std::u16string imageName;  // the same in UTF-16
  int parent = -1;           // index of the parent folder's entry; -1 for the root folder itself
  bool isFolder = false;
  uint64_t size = 0;
  uint64_t accessTime = 0;        // FILETIME
  uint64_t modificationTime = 0;  // FILETIME
};

// A file time as the scan records it: a FILETIME.
uint64_t FileTimeOf(const timespec& time);

// A file that must not be a source, such as the image's own output file.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool set = false;
};

struct SourceTree {
  std::filesystem::path root;
  std::vector<SourceEntry> entries;  // children of the root and below
  uint64_t files = 0;
  uint64_t folders = 0;  // without the root
  uint64_t dataBytes = 0;
  uint64_t dataSectorBytes = 0;       // each file rounded up to whole 2048-byte sectors
  std::vector<std::string> problems;  // what makes the tree unusable, one line each
  std::vector<std::string> skipped;   // entries left out, one line each

  // The entry's path (or the root's, for -1) as the file system spells it.
  std::string PathOf(int index) const;
};

// Reads the tree below `root`. A source file that is `excluded` is a problem.
SourceTree ScanSourceTree(const std::filesystem::path& root, const FileIdentity& excluded);

// One folder of a tree open at a time, reached from the root one name at a time (so folders whose path
// is longer than the host takes are reached too). The last kHeld folders on the way stay open, so the
// next folder is reached from the nearest one they share: walking the tree in its order opens each
// folder about once, and a deep tree holds no more than kHeld descriptors. Not for sharing between
// threads.
class FolderCursor {
 public:
  explicit FolderCursor(const SourceTree& tree) : tree_(tree) {}
  ~FolderCursor() { CloseFrom(0); }
  FolderCursor(const FolderCursor&) = delete;
  FolderCursor& operator=(const FolderCursor&) = delete;

  // The descriptor of folder `index` (-1: the root), or -1 when it cannot be opened. It stays open until
  // another folder is asked for.
  int Open(int index);

  static constexpr size_t kHeld = 64;

 private:
  struct Level {
    int index;  // the folder's entry; -1 for the root
    int fd;     // -1 once closed to keep within kHeld
  };
  // Closes the open folders from `depth` down.
  void CloseFrom(size_t depth);

  const SourceTree& tree_;
  std::vector<Level> open_;  // the root, then each folder down to the last one asked for
  std::vector<int> chain_;   // scratch: the folders from the root to the one asked for
};
