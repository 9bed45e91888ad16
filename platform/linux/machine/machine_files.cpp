// The one way into a machine folder: opens relative to the root, refusing links, ".." and what is not
// of the kind expected.
#include <winhost/machine_files.h>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

#include <winhost/machine.h>

namespace winhost {
namespace {

std::atomic<bool> kernelLacksOpenat2{false};

// The names of `relative`, or false for one that would leave the root (absolute, or "..").
bool SplitNames(std::string_view relative, std::vector<std::string>* names) {
  if (!relative.empty() && relative[0] == '/') return false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view name = relative.substr(start, end - start);
    if (name == "..") return false;
    if (!name.empty() && name != ".") names->emplace_back(name);
    start = end + 1;
  }
  return true;
}

int Fail(int error) {
  errno = error;
  return -1;
}

int OpenBeneath(int rootFd, std::string_view relative, int flags, mode_t mode) {
  if (!kernelLacksOpenat2.load(std::memory_order_relaxed)) {
    const std::string path = relative.empty() ? std::string(".") : std::string(relative);
    open_how how{};
    how.flags = static_cast<__u64>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    for (int attempt = 0;; ++attempt) {
      const long fd = syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how);
      if (fd >= 0) return static_cast<int>(fd);
      if (errno == EAGAIN && attempt < 8) continue;  // a rename elsewhere on the way: look again
      if (errno == ENOSYS) {
        kernelLacksOpenat2.store(true, std::memory_order_relaxed);
        break;
      }
      if (errno != EPERM) return -1;
      break;  // a seccomp filter that does not know openat2 answers EPERM; the walk answers for itself
    }
  }
  return OpenBelowByNames(rootFd, relative, flags, mode);
}

// Adds what the kind asks to `flags`, opens, and refuses what is not of that kind.
int OpenOfKind(int rootFd, std::string_view relative, int flags, MachineFileKind kind, mode_t mode) {
  int openFlags = flags;
  if (kind == MachineFileKind::Folder) openFlags |= O_DIRECTORY;
  else if (!(flags & O_PATH)) openFlags |= O_NONBLOCK;  // a FIFO or a device must not block the open
  const int fd = OpenBeneath(rootFd, relative, openFlags, mode);
  if (fd < 0) return errno == ENOTDIR && kind == MachineFileKind::Folder ? Fail(kWrongKind) : -1;
  struct stat st {};
  const bool fits = fstat(fd, &st) == 0 && (kind == MachineFileKind::File     ? S_ISREG(st.st_mode)
                                            : kind == MachineFileKind::Folder ? S_ISDIR(st.st_mode)
                                                                              : S_ISFIFO(st.st_mode));
  if (!fits) {
    close(fd);
    return Fail(kWrongKind);
  }
  if ((openFlags & ~flags & O_NONBLOCK) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int MachineRootFd() {
  static const int fd = MachineRoot().empty() ? -1 : open(MachineRoot().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

// The folder that holds the last name of `relative`, opened below the machine, and that name.
int OpenParent(std::string_view relative, std::string* leaf) {
  std::vector<std::string> names;
  if (!SplitNames(relative, &names) || names.empty()) return Fail(kLeadsOutside);
  *leaf = names.back();
  const size_t slash = relative.find_last_of('/');
  const std::string_view parent = slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
  return OpenInMachine(parent, O_PATH, MachineFileKind::Folder);
}

}  // namespace

int OpenBelowByNames(int rootFd, std::string_view relative, int flags, mode_t mode) {
  std::vector<std::string> names;
  if (!SplitNames(relative, &names)) return Fail(kLeadsOutside);
  if (names.empty()) return openat(rootFd, ".", flags | O_CLOEXEC, mode);
  int folder = rootFd;
  for (size_t i = 0;; ++i) {
    const bool last = i + 1 == names.size();
    struct stat st {};
    int fd = -1;
    if (fstatat(folder, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      errno = kLeadsThroughLink;
    } else if (last) {
      fd = openat(folder, names[i].c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    } else {
      fd = openat(folder, names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    const int error = errno;
    if (folder != rootFd) close(folder);
    if (fd < 0 || last) return fd < 0 ? Fail(error) : fd;
    folder = fd;
  }
}

int OpenBelow(const std::string& root, std::string_view relative, int flags, MachineFileKind kind, mode_t mode) {
  const int rootFd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return -1;
  const int fd = OpenOfKind(rootFd, relative, flags, kind, mode);
  const int error = errno;
  close(rootFd);
  errno = error;
  return fd;
}

int OpenInMachine(std::string_view relative, int flags, MachineFileKind kind, mode_t mode) {
  if (MachineRootFd() < 0) return Fail(ENOENT);
  return OpenOfKind(MachineRootFd(), relative, flags, kind, mode);
}

bool MakeFolderInMachine(std::string_view relative) {
  std::vector<std::string> names;
  if (!SplitNames(relative, &names)) return Fail(kLeadsOutside), false;
  std::string path;
  for (const std::string& name : names) {
    const std::string parent = path;
    path += (path.empty() ? "" : "/") + name;
    const int fd = OpenInMachine(path, O_PATH, MachineFileKind::Folder);
    if (fd >= 0) {
      close(fd);
      continue;
    }
    if (errno != ENOENT) return false;
    const int parentFd = OpenInMachine(parent, O_PATH, MachineFileKind::Folder);
    if (parentFd < 0) return false;
    const bool made = mkdirat(parentFd, name.c_str(), 0755) == 0 || errno == EEXIST;
    const int error = errno;
    close(parentFd);
    if (!made) return Fail(error), false;
  }
  return true;
}

bool RemoveInMachine(std::string_view relative) {
  std::string leaf;
  const int parent = OpenParent(relative, &leaf);
  if (parent < 0) return false;
  const bool removed = unlinkat(parent, leaf.c_str(), 0) == 0;
  const int error = errno;
  close(parent);
  errno = error;
  return removed;
}

bool RenameInMachine(std::string_view from, std::string_view to) {
  std::string fromLeaf, toLeaf;
  const int fromParent = OpenParent(from, &fromLeaf);
  if (fromParent < 0) return false;
  const int toParent = OpenParent(to, &toLeaf);
  bool renamed = false;
  if (toParent >= 0) {
    renamed = renameat(fromParent, fromLeaf.c_str(), toParent, toLeaf.c_str()) == 0;
  }
  const int error = errno;
  close(fromParent);
  if (toParent >= 0) close(toParent);
  errno = error;
  return renamed;
}

std::string MachineFileProblem(std::string_view relative, int error, MachineFileKind kind) {
  const std::string name(relative);
  switch (error) {
    case kLeadsThroughLink:
      return name + " is a symbolic link or lies behind one";
    case kLeadsOutside:
      return name + " leads outside the machine";
    case kWrongKind:
      return name + (kind == MachineFileKind::File     ? " is not a regular file"
                     : kind == MachineFileKind::Folder ? " is not a folder"
                                                       : " is not a FIFO");
    default:
      return name + ": " + std::strerror(error);
  }
}

bool ReadBelow(const std::string& root, std::string_view relative, size_t limit, std::string* text) {
  const int fd = OpenBelow(root, relative, O_RDONLY, MachineFileKind::File);
  if (fd < 0) return false;
  struct stat st {};
  bool read = fstat(fd, &st) == 0;
  if (read && static_cast<unsigned long long>(st.st_size) > limit) {
    errno = EFBIG;
    read = false;
  }
  text->clear();
  char buffer[16384];
  while (read) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      read = n == 0;
      break;
    }
    if (text->size() + static_cast<size_t>(n) > limit) {  // grew while read
      errno = EFBIG;
      read = false;
      break;
    }
    text->append(buffer, static_cast<size_t>(n));
  }
  const int error = errno;
  close(fd);
  errno = error;
  return read;
}

}  // namespace winhost
