#include "source_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "names.h"
#include "tamberlin/Tamberlin.h"

namespace fs = std::filesystem;

namespace {

std::string Describe(int error) {
  return std::strerror(error);
}

// Why a folder could not be opened or read ("open", "read"): out of descriptors, the tree is deeper
// than the host lets the scan go.
std::string FolderFailure(const char* what, int error) {
  if (error == EMFILE || error == ENFILE)
    return std::string("cannot ") + what + " the folder: the tree is deeper than this host lets one process hold " +
           "folders open (" + Describe(error) + ")";
  return std::string("cannot ") + what + " the folder (" + Describe(error) + ")";
}

// A file of ours with the owner's read bit is readable (an access list's owner entry is those bits), so
// only other files cost the kernel a look.
bool OwnerMayRead(const struct stat& info) {
  static const uid_t user = getuid();
  return info.st_uid == user && (info.st_mode & S_IRUSR);
}

class Scanner {
 public:
  Scanner(SourceTree& tree, const FileIdentity& excluded) : tree_(tree), excluded_(excluded) {}

  // Reads the tree below the folder open at `root` (which it closes), depth first: a folder's entries
  // together, then each of its subfolders in turn. The folders whose subfolders are still to be read
  // are a stack of ours, not the call stack, so the tree's depth is limited by the descriptors the
  // host lets us hold, and a folder is closed once its last subfolder is taken.
  void Scan(int root) {
    std::vector<Pending> pending;
    Enter(root, -1, &pending);
    while (!pending.empty()) {
      Pending& top = pending.back();
      const int folder = top.folder;
      const int index = top.subfolders[top.next++];
      const bool last = top.next == top.subfolders.size();
      if (last) pending.pop_back();
      const int child =
          openat(folder, tree_.entries[index].name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const int error = errno;
      if (last) close(folder);
      if (child < 0) {
        Problem(index, FolderFailure("open", error));
        continue;
      }
      Enter(child, index, &pending);
    }
  }

 private:
  // A folder that is read, and its subfolders still to be read from `next` on.
  struct Pending {
    int folder;
    std::vector<int> subfolders;
    size_t next = 0;
  };

  // Reads the folder open at `folder` into entries under `parent`; keeps it open on `pending` while it
  // has subfolders, and closes it otherwise.
  void Enter(int folder, int parent, std::vector<Pending>* pending) {
    std::vector<std::pair<std::string, bool>> children;  // name, is a link
    if (!List(folder, parent, &children)) {
      close(folder);
      return;
    }
    std::sort(children.begin(), children.end());
    const size_t first = tree_.entries.size();
    std::vector<int> subfolders;
    for (const auto& [name, isLink] : children) {
      const int index = Add(folder, name, isLink, parent);
      if (index >= 0 && tree_.entries[index].isFolder) subfolders.push_back(index);
    }
    CheckRecordedNames(first);
    if (subfolders.size() > KYUDF_MAX_SUBFOLDERS)
      Problem(parent, std::to_string(subfolders.size()) + " subfolders, more than one folder of an image can hold (" +
                          std::to_string(KYUDF_MAX_SUBFOLDERS) + ": its link count records them in 16 bits)");
    if (subfolders.empty())
      close(folder);
    else
      pending->push_back({folder, std::move(subfolders)});
  }

  bool List(int folder, int parent, std::vector<std::pair<std::string, bool>>* children) {
    const int listing = dup(folder);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (dir == nullptr) {
      const int error = errno;
      if (listing >= 0) close(listing);
      Problem(parent, FolderFailure("read", error));
      return false;
    }
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      bool isLink = entry->d_type == DT_LNK;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat info;
        isLink = fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
      }
      children->emplace_back(entry->d_name, isLink);
      errno = 0;
    }
    const int error = errno;
    closedir(dir);
    if (error != 0) {
      Problem(parent, "cannot read the folder (" + Describe(error) + ")");
      return false;
    }
    return true;
  }

  // Adds one entry; returns its index, or -1 when it is left out.
  int Add(int folder, const std::string& name, bool isLink, int parent) {
    SourceEntry entry;
    entry.name = name;
    entry.parent = parent;
    // Links to files are followed; links to folders are not, so the tree cannot loop.
    struct stat info;
    if (fstatat(folder, name.c_str(), &info, 0) != 0) {
      const int error = errno;
      if (isLink && error == ENOENT) {
        Skip(entry, "a link to nothing");
      } else if (isLink && error == ELOOP) {
        Skip(entry, "a link that leads round in a loop");
      } else {
        Problem(entry, "cannot read it (" + Describe(error) + ")");
      }
      return -1;
    }
    if (isLink && S_ISDIR(info.st_mode)) {
      Skip(entry, "a link to a folder, not followed");
      return -1;
    }
    const bool isFolder = S_ISDIR(info.st_mode);
    if (!isFolder && !S_ISREG(info.st_mode)) {
      Skip(entry, "neither a regular file nor a folder");
      return -1;
    }
    try {
      entry.imageName = fs::path(name).u16string();
    } catch (const std::exception&) {
      Problem(entry, "the name is not valid UTF-8");
      return -1;
    }
    entry.isFolder = isFolder;
    entry.accessTime = FileTimeOf(info.st_atim);
    entry.modificationTime = FileTimeOf(info.st_mtim);
    if (isFolder) {
      ++tree_.folders;
    } else {
      entry.size = static_cast<uint64_t>(info.st_size);
      if (!OwnerMayRead(info) && faccessat(folder, name.c_str(), R_OK, 0) != 0)
        Problem(entry, "cannot be read (" + Describe(errno) + ")");
      if (excluded_.set && info.st_dev == excluded_.device && info.st_ino == excluded_.inode)
        Problem(entry, "the image to write is this very file (a link to it)");
      if (entry.size > KYUDF_MAX_FILE_SIZE)
        Problem(entry, std::to_string(entry.size) + " bytes, more than one file of an image can hold (" +
                           std::to_string(KYUDF_MAX_FILE_SIZE) + ")");
      ++tree_.files;
      tree_.dataBytes += entry.size;
      tree_.dataSectorBytes += (entry.size + 2047) / 2048 * 2048;
    }
    tree_.entries.push_back(std::move(entry));
    return static_cast<int>(tree_.entries.size() - 1);
  }

  // Names too long for one identifier are shortened (names.h); two siblings must not end up equal.
  // Only names of the limit's length can (or one less, where a surrogate pair was left out): every
  // shorter one is recorded as it is.
  void CheckRecordedNames(size_t first) {
    std::map<std::u16string, size_t> recorded;
    for (size_t i = first; i < tree_.entries.size(); ++i) {
      const std::u16string& name = tree_.entries[i].imageName;
      KyUdfChar shortened[kMaxNameUnits];
      const uint32_t count = static_cast<uint32_t>(name.size());
      const uint32_t units = ShortenName(reinterpret_cast<const KyUdfChar*>(name.data()), count, shortened);
      if (units < kMaxNameUnits / 2 - 1) continue;
      std::u16string key = units < count ? std::u16string(reinterpret_cast<const char16_t*>(shortened), units) : name;
      const auto [at, added] = recorded.emplace(std::move(key), i);
      if (!added)
        tree_.problems.push_back(tree_.PathOf(static_cast<int>(at->second)) + " and " +
                                 tree_.PathOf(static_cast<int>(i)) +
                                 ": the image would record both under one name (a name is cut to 254 characters, "
                                 "127 when one is beyond Latin-1, keeping its extension)");
    }
  }

  std::string PathOf(const SourceEntry& entry) const { return tree_.PathOf(entry.parent) + "/" + entry.name; }
  void Problem(const SourceEntry& entry, const std::string& what) {
    tree_.problems.push_back(PathOf(entry) + ": " + what);
  }
  void Problem(int index, const std::string& what) { tree_.problems.push_back(tree_.PathOf(index) + ": " + what); }
  void Skip(const SourceEntry& entry, const std::string& why) { tree_.skipped.push_back(PathOf(entry) + ": " + why); }

  SourceTree& tree_;
  const FileIdentity& excluded_;
};

}  // namespace

uint64_t FileTimeOf(const timespec& time) {
  constexpr uint64_t kUnixEpochInFileTime = 116444736000000000ULL;
  return kUnixEpochInFileTime + static_cast<uint64_t>(time.tv_sec) * 10000000 +
         static_cast<uint64_t>(time.tv_nsec) / 100;
}

std::string SourceTree::PathOf(int index) const {
  std::vector<const std::string*> names;
  for (int at = index; at >= 0; at = entries[at].parent) names.push_back(&entries[at].name);
  std::string path = root.string();
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + **it;
  return path;
}

SourceTree ScanSourceTree(const fs::path& root, const FileIdentity& excluded) {
  SourceTree tree;
  tree.root = root;
  const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    tree.problems.push_back(root.string() + ": cannot open the folder (" + Describe(errno) + ")");
    return tree;
  }
  Scanner(tree, excluded).Scan(folder);
  return tree;
}

int FolderCursor::Open(int index) {
  if (!open_.empty() && open_.back().index == index && open_.back().fd >= 0) return open_.back().fd;
  chain_.clear();
  for (int at = index; at >= 0; at = tree_.entries[at].parent) chain_.push_back(at);
  chain_.push_back(-1);
  std::reverse(chain_.begin(), chain_.end());
  // The folders on the way that are known already stay; the others are closed.
  size_t shared = 0;
  while (shared < open_.size() && shared < chain_.size() && open_[shared].index == chain_[shared]) ++shared;
  CloseFrom(shared);
  // From the nearest one still open (or the root's path), down to the folder asked for.
  size_t depth = open_.size();
  while (depth > 0 && open_[depth - 1].fd < 0) --depth;
  for (; depth < chain_.size(); ++depth) {
    const int fd = depth == 0 ? open(tree_.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : openat(open_[depth - 1].fd, tree_.entries[chain_[depth]].name.c_str(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (depth < open_.size())
      open_[depth].fd = fd;
    else
      open_.push_back({chain_[depth], fd});
    if (depth >= kHeld && open_[depth - kHeld].fd >= 0) {
      close(open_[depth - kHeld].fd);
      open_[depth - kHeld].fd = -1;
    }
  }
  return open_.back().fd;
}

void FolderCursor::CloseFrom(size_t depth) {
  while (open_.size() > depth) {
    if (open_.back().fd >= 0) close(open_.back().fd);
    open_.pop_back();
  }
}
