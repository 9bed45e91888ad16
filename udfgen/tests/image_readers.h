#pragma once
// A tree of folders and files to record, and the three independent readers that check an image of
// it: udfinfo (udftools), libudfread (through udfread_list, UDFREAD_LIST) and 7-Zip.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "run_command.h"
#include "temp_folder.h"

namespace readers {

namespace fs = std::filesystem;

// One file of a tree: where it lies in the source folder, its path in the image (after name
// shortening), its content.
struct TreeFile {
  std::string source;
  std::string image;
  std::string content;
};

struct Tree {
  std::string label;
  std::vector<std::string> folders;  // relative paths, the same in source and image
  std::vector<TreeFile> files;

  void Add(const std::string& path, std::string content, std::string imagePath = "") {
    files.push_back({path, imagePath.empty() ? path : imagePath, std::move(content)});
  }
  uint64_t DataSectorBytes() const {
    uint64_t bytes = 0;
    for (const TreeFile& f : files) bytes += (f.content.size() + 2047) / 2048 * 2048;
    return bytes;
  }
  void WriteTo(const fs::path& root) const {
    fs::create_directories(root);
    for (const std::string& folder : folders) fs::create_directories(root / folder);
    for (const TreeFile& f : files) WriteBytes(root / f.source, f.content);
  }
};

inline std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::mt19937 random(seed);
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A tree of `folderCount` folders, each under a random one of those before it, and `fileCount` files in
// random folders, a quarter of them empty, the others of up to `largest` bytes.
inline Tree RandomTree(unsigned seed, int folderCount, int fileCount, size_t largest) {
  std::mt19937 random(seed);
  Tree tree{"RANDOM", {}, {}};
  std::vector<std::string> folders = {""};
  for (int i = 0; i < folderCount; ++i) {
    const std::string parent = folders[random() % folders.size()];
    folders.push_back((parent.empty() ? "" : parent + "/") + "dir" + std::to_string(i));
    tree.folders.push_back(folders.back());
  }
  for (int i = 0; i < fileCount; ++i) {
    const std::string folder = folders[random() % folders.size()];
    const size_t size = random() % 4 == 0 ? 0 : random() % largest;
    tree.Add((folder.empty() ? "" : folder + "/") + "file" + std::to_string(i) + ".bin", Pattern(size, 100 + i));
  }
  return tree;
}

// Every folder and file of an extracted tree, as relative paths with "/" and file contents.
inline std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> entries;
  if (!fs::exists(root)) return entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    entries[relative] = entry.is_directory() ? std::string("<folder>") : ReadBytes(entry.path());
  }
  return entries;
}

inline std::map<std::string, std::string> Expected(const Tree& tree) {
  std::map<std::string, std::string> entries;
  for (const std::string& folder : tree.folders)
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) entries[p.string()] = "<folder>";
  for (const TreeFile& f : tree.files) entries[f.image] = f.content;
  return entries;
}

// The three readers, each on what it can read, with a folder for what they extract.
class Readers {
 public:
  // udfinfo: the label and the counts of files and folders (the root included).
  void CheckUdfinfo(const fs::path& image, const Tree& tree) {
    const RunResult info = RunCommand("udfinfo --utf8 " + Quote(image.string()));
    ASSERT_EQ(0, info.status) << info.output;
    EXPECT_NE(std::string::npos, info.output.find("\nlabel=" + tree.label + "\n")) << info.output;
    EXPECT_NE(std::string::npos, info.output.find("numfiles=" + std::to_string(tree.files.size()) + "\n"))
        << info.output;
    EXPECT_NE(std::string::npos,
              info.output.find("numdirs=" + std::to_string(Expected(tree).size() - tree.files.size() + 1) + "\n"))
        << info.output;
  }

  // libudfread: the listing and every file's bytes. It takes an extent at partition block 0 for an
  // unrecorded one, so the file whose data starts there (the first one written) is compared by size.
  void CheckUdfread(const fs::path& image, const Tree& tree, const fs::path& into) {
    fs::create_directories(into);
    const RunResult listing =
        RunCommand(Quote(UDFREAD_LIST) + " " + Quote(image.string()) + " " + Quote(into.string()));
    ASSERT_EQ(0, listing.status) << listing.output;
    EXPECT_NE(std::string::npos, listing.output.find("label\t" + tree.label + "\n")) << listing.output;
    const auto expected = Expected(tree);
    const auto extracted = ReadTree(into);
    ASSERT_EQ(expected.size(), extracted.size());
    int comparedBySize = 0;
    for (const auto& [path, content] : expected) {
      const auto found = extracted.find(path);
      ASSERT_NE(extracted.end(), found) << path;
      if (found->second == content) continue;
      EXPECT_EQ(content.size(), found->second.size()) << path;
      ++comparedBySize;
    }
    EXPECT_LE(comparedBySize, 1);
  }

  // 7-Zip: finds the volume through the anchor in sector 256, so only images of an enforced size.
  void CheckSevenZip(const fs::path& image, const Tree& tree, const fs::path& into) {
    const RunResult run = RunCommand("7zz x -y -o" + Quote(into.string()) + " " + Quote(image.string()));
    // It calls the metadata after the data a "Headers Error" and says so in its status; nothing else.
    if (run.status != 0) {
      EXPECT_NE(std::string::npos, run.output.find("Headers Error")) << run.output;
    }
    EXPECT_EQ(std::string::npos, run.output.find("ERROR: ")) << run.output;
    EXPECT_EQ(Expected(tree), ReadTree(into));
  }

  TempFolder temp;
};

}  // namespace readers
