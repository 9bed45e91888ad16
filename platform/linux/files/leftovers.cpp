#include "winhost/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>

namespace winhost {
namespace {

constexpr time_t kYoung = 60;  // seconds

bool IsLeftoverName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool IsEmpty(int fd, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return info.st_size == 0;
  const int listing = dup(fd);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) close(listing);
    return false;
  }
  bool empty = true;
  while (const dirent* entry = readdir(dir))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") empty = false;
  closedir(dir);
  return empty;
}

}  // namespace

bool HoldWork(int fd) {
  return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

std::vector<std::string> RemoveDeadWork(const std::string& folder, const std::string& prefix, bool folders) {
  std::vector<std::string> removed;
  const int parent = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return removed;
  std::vector<std::string> names;
  if (const int listing = dup(parent); listing >= 0) {
    if (DIR* dir = fdopendir(listing)) {
      while (const dirent* entry = readdir(dir))
        if (IsLeftoverName(entry->d_name, prefix)) names.emplace_back(entry->d_name);
      closedir(dir);
    } else {
      close(listing);
    }
  }
  for (const std::string& name : names) {
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folders ? O_DIRECTORY : 0));
    if (fd < 0) continue;
    struct stat info;
    // Held while it is removed, so that two makers never remove one leftover twice.
    const bool ours = fstat(fd, &info) == 0 && info.st_uid == getuid() &&
                      (folders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode) && info.st_nlink == 1);
    const bool dead = ours && HoldWork(fd) && !(IsEmpty(fd, info) && std::time(nullptr) - info.st_mtime < kYoung);
    struct stat still;
    const bool same = dead && fstatat(parent, name.c_str(), &still, AT_SYMLINK_NOFOLLOW) == 0 &&
                      still.st_dev == info.st_dev && still.st_ino == info.st_ino;
    if (same) {
      const std::string path = folder + "/" + name;
      std::error_code error;
      if (folders ? std::filesystem::remove_all(path, error) != static_cast<std::uintmax_t>(-1) && !error
                  : unlinkat(parent, name.c_str(), 0) == 0)
        removed.push_back(path);
    }
    close(fd);
  }
  close(parent);
  return removed;
}

}  // namespace winhost
