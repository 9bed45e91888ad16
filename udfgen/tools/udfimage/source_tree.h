#pragma once
// The folder tree to put into an image: every folder and regular file below a root, parents before
// their children, names in UTF-16, sizes and times read once before anything is written.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SourceEntry {
  std::string path;  // absolute, as the file system spells it (a path object costs far more memory)
  std::u16string name;
  int parent = -1;  // index of the parent folder's entry; -1 for the root folder itself
  bool isFolder = false;
  uint64_t size = 0;
  uint64_t accessTime = 0;        // FILETIME
  uint64_t modificationTime = 0;  // FILETIME
};

struct SourceTree {
  std::vector<SourceEntry> entries;  // children of the root and below; parents come first
  uint64_t files = 0;
  uint64_t folders = 0;  // without the root
  uint64_t dataBytes = 0;
  uint64_t dataSectorBytes = 0;  // each file rounded up to whole 2048-byte sectors
  std::vector<std::string> problems;  // what makes the tree unusable, one line each
  std::vector<std::string> skipped;   // entries that are neither folders nor regular files
};

SourceTree ScanSourceTree(const std::filesystem::path& root);
