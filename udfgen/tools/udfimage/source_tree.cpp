#include "source_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tamberlin/Tamberlin.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kUnixEpochInFileTime = 116444736000000000ULL;

uint64_t FileTimeOf(const timespec& time) {
  return kUnixEpochInFileTime + static_cast<uint64_t>(time.tv_sec) * 10000000 +
         static_cast<uint64_t>(time.tv_nsec) / 100;
}

class Scanner {
 public:
  explicit Scanner(SourceTree& tree) : tree_(tree) {}

  void ScanFolder(const fs::path& folder, int parent) {
    std::error_code error;
    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      children.push_back(it->path());
    if (error) {
      tree_.problems.push_back(folder.string() + ": cannot read the folder (" + error.message() + ")");
      return;
    }
    std::sort(children.begin(), children.end());
    std::vector<int> subfolders;
    for (const fs::path& child : children) {
      const int index = Add(child, parent);
      if (index >= 0 && tree_.entries[index].isFolder) subfolders.push_back(index);
    }
    for (int index : subfolders) ScanFolder(fs::path(tree_.entries[index].path), index);
  }

 private:
  // Adds one entry; returns its index, or -1 when it is left out.
  int Add(const fs::path& path, int parent) {
    // Links to files are followed; links to folders are not, so the tree cannot loop.
    struct stat info;
    struct stat linkInfo;
    if (lstat(path.c_str(), &linkInfo) != 0 || stat(path.c_str(), &info) != 0) {
      tree_.skipped.push_back(path.string() + ": dangling link");
      return -1;
    }
    const bool folder = S_ISDIR(linkInfo.st_mode);
    if (S_ISLNK(linkInfo.st_mode) && S_ISDIR(info.st_mode)) {
      tree_.skipped.push_back(path.string() + ": link to a folder, not followed");
      return -1;
    }
    if (!folder && !S_ISREG(info.st_mode)) {
      tree_.skipped.push_back(path.string() + ": not a regular file or folder");
      return -1;
    }
    SourceEntry entry;
    try {
      entry.name = path.filename().u16string();
    } catch (const std::exception&) {
      tree_.problems.push_back(path.string() + ": the name is not valid UTF-8");
      return -1;
    }
    entry.path = path.string();
    entry.parent = parent;
    entry.isFolder = folder;
    entry.accessTime = FileTimeOf(info.st_atim);
    entry.modificationTime = FileTimeOf(info.st_mtim);
    if (folder) {
      ++tree_.folders;
    } else {
      entry.size = static_cast<uint64_t>(info.st_size);
      if (access(path.c_str(), R_OK) != 0)
        tree_.problems.push_back(path.string() + ": cannot be read");
      if (entry.size > KYUDF_MAX_FILE_SIZE)
        tree_.problems.push_back(path.string() + ": " + std::to_string(entry.size) +
                                 " bytes, more than one file of an image can hold (" +
                                 std::to_string(KYUDF_MAX_FILE_SIZE) + ")");
      ++tree_.files;
      tree_.dataBytes += entry.size;
      tree_.dataSectorBytes += (entry.size + 2047) / 2048 * 2048;
    }
    tree_.entries.push_back(std::move(entry));
    return static_cast<int>(tree_.entries.size() - 1);
  }

  SourceTree& tree_;
};

}  // namespace

SourceTree ScanSourceTree(const fs::path& root) {
  SourceTree tree;
  Scanner(tree).ScanFolder(root, -1);
  return tree;
}
