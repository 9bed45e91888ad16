// Moving and copying files, and moves and deletions scheduled for the next restart.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/machine.h>
#include <winhost/machine_files.h>
#include <winhost/paths.h>
#include <winhost/syserror.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "file_object.h"
#include "share_modes.h"
#include "utf16.h"

using namespace winhost;

namespace {

std::string ParentOf(const std::string& host) {
  const auto slash = host.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

bool IsFolder(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An open of a file kept only to look at and hold its share locks.
class Probe {
 public:
  explicit Probe(const std::string& host, int flags = 0)
      : fd_(open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | flags)) {}
  ~Probe() {
    if (fd_ >= 0) close(fd_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Holds the share guards of up to two files (one when both are the same file), and tells whether
// another open denies the given rights on either of them.
class Guards {
 public:
  Guards(const Probe& a, DWORD rightsA, const Probe* b, DWORD rightsB) {
    struct stat sa{}, sb{};
    const bool haveA = a.fd() >= 0 && fstat(a.fd(), &sa) == 0;
    const bool haveB = b && b->fd() >= 0 && fstat(b->fd(), &sb) == 0 &&
                       !(haveA && sa.st_ino == sb.st_ino && sa.st_dev == sb.st_dev);
    if (haveA) Take(first_, a, rightsA);
    if (haveB) Take(second_, *b, rightsB);
  }
  bool denied() const { return denied_; }

 private:
  void Take(std::optional<share::Guard>& slot, const Probe& p, DWORD rights) {
    denied_ = slot.emplace(p.fd(), rights).denied() || denied_;
  }
  std::optional<share::Guard> first_, second_;
  bool denied_ = false;
};

// Copies the contents, mode and modification time of src to dst (created or replaced). Windows
// removes a partly written copy; so does this.
DWORD CopyHostFile(const std::string& src, const std::string& dst, bool failIfExists) {
  struct stat ss;
  if (stat(src.c_str(), &ss) != 0) return errno == ENOENT ? MissingPathError(src) : ErrorFromErrno(errno);
  if (S_ISDIR(ss.st_mode)) return ERROR_ACCESS_DENIED;
  struct stat ds;
  const bool existed = stat(dst.c_str(), &ds) == 0;
  if (existed && failIfExists) return ERROR_FILE_EXISTS;
  // A file copied onto itself would be emptied by the truncation below; Windows refuses the copy, its
  // source being open for reading without write sharing.
  if (existed && ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino) return ERROR_SHARING_VIOLATION;
  if (existed && (S_ISDIR(ds.st_mode) || !(ds.st_mode & S_IWUSR))) return ERROR_ACCESS_DENIED;
  if (!IsFolder(ParentOf(dst))) return ERROR_PATH_NOT_FOUND;

  const int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return ErrorFromErrno(errno);
  // Both files are opened with every kind of sharing: only opens elsewhere that deny reading the source
  // or writing the target stand in the way.
  if (const DWORD error = share::Acquire(in, share::kRead, share::kRead | share::kWrite | share::kDelete)) {
    close(in);
    return error;
  }
  const int out = open(dst.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : 0), ss.st_mode & 0777);
  if (out < 0) {
    const int error = errno;
    close(in);
    return error == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(error);
  }
  DWORD result = share::Acquire(out, share::kWrite, share::kRead | share::kWrite | share::kDelete);
  if (result == ERROR_SUCCESS && ftruncate(out, 0) != 0) result = ErrorFromErrno(errno);
  char buffer[1 << 16];
  while (result == ERROR_SUCCESS) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) result = ErrorFromErrno(errno);
      continue;
    }
    for (ssize_t done = 0; done < n && result == ERROR_SUCCESS;) {
      const ssize_t w = write(out, buffer + done, n - done);
      if (w < 0 && errno != EINTR) result = ErrorFromErrno(errno);
      if (w > 0) done += w;
    }
  }
  if (result == ERROR_SUCCESS) {
    fchmod(out, ss.st_mode & 07777);
    const struct timespec times[2] = {ss.st_atim, ss.st_mtim};
    futimens(out, times);
  } else if (result != ERROR_SHARING_VIOLATION || !existed) {
    unlink(dst.c_str());
  }
  close(out);
  close(in);
  return result;
}

// Maps both names of a move or copy: the source, the existing target (when there is one, in its stored
// case) and the target's new name (its folder resolved, its name as written).
DWORD MapPair(LPCWSTR source, LPCWSTR target, std::string& src, std::string& existing, std::string& created) {
  if (!source || !target) return ERROR_INVALID_PARAMETER;
  if (const DWORD error = MapToHostPath(source, src)) return error;
  std::string leaf;
  if (const DWORD error = MapToHostPath(target, existing, &leaf)) return error;
  created = leaf.empty() ? existing : ParentOf(existing) + "/" + leaf;
  return ERROR_SUCCESS;
}

DWORD Move(LPCWSTR source, LPCWSTR target, DWORD flags) {
  std::string src, existing, created;
  if (const DWORD error = MapPair(source, target, src, existing, created)) return error;
  struct stat ss, ts;
  if (lstat(src.c_str(), &ss) != 0) return errno == ENOENT ? MissingPathError(src) : ErrorFromErrno(errno);
  if (!IsFolder(ParentOf(created))) return ERROR_PATH_NOT_FOUND;
  const bool crossVolume = VolumeOf(src) != VolumeOf(ParentOf(created));
  if (crossVolume && !(flags & MOVEFILE_COPY_ALLOWED)) return ERROR_NOT_SAME_DEVICE;
  if (crossVolume && S_ISDIR(ss.st_mode)) return ERROR_NOT_SAME_DEVICE;  // folders move within a volume only

  const bool targetExists = lstat(existing.c_str(), &ts) == 0;
  const bool sameFile = targetExists && ts.st_ino == ss.st_ino && ts.st_dev == ss.st_dev;
  if (targetExists && !sameFile) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return ERROR_ALREADY_EXISTS;
    if (S_ISDIR(ts.st_mode) || S_ISDIR(ss.st_mode) || !(ts.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
  }

  if (crossVolume) {
    // Copy, then delete: the copy checks the sharing of both files itself, and a source that cannot be
    // deleted stays while the move still succeeds, as on Windows.
    if (targetExists && existing != created) {
      if (const DWORD error = share::RemoveUnlessDenied(existing, 0, unlink)) return error;
    }
    if (const DWORD error = CopyHostFile(src, created, false)) return error;
    share::RemoveUnlessDenied(src, 0, unlink);
    return ERROR_SUCCESS;
  }

  // The source must allow deletion, a replaced target deletion and writing, for as long as the move takes.
  const Probe sourceProbe(src, S_ISDIR(ss.st_mode) ? O_DIRECTORY : 0);
  std::optional<Probe> targetProbe;
  if (targetExists && !sameFile) targetProbe.emplace(existing);
  const Guards guards(sourceProbe, share::kDelete, targetProbe ? &*targetProbe : nullptr,
                      share::kDelete | share::kWrite);
  if (guards.denied()) return ERROR_SHARING_VIOLATION;
  // A target that differs from the new name only in case goes first, so that the new name takes its place.
  if (targetExists && !sameFile && existing != created && unlink(existing.c_str()) != 0) return ErrorFromErrno(errno);
  if (rename(src.c_str(), created.c_str()) == 0) return ERROR_SUCCESS;
  // A drive folder may sit on another host file system than the rest.
  return errno == EXDEV ? ERROR_NOT_SAME_DEVICE : ErrorFromErrno(errno);
}

// The file where the machine serialises its edits of the pending operations.
int LockPendingOperations() {
  if (MachineRoot().empty()) return -1;
  if (!MakeFolderInMachine("run")) return -1;
  const int fd = OpenInMachine("run/pending-renames.lock", O_RDWR | O_CREAT, MachineFileKind::File, 0666);
  if (fd >= 0) {
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  return fd;
}

// The strings of a REG_MULTI_SZ value taken pair-wise: empty strings (deletions) are kept, and the
// list's closing terminator dropped.
std::vector<std::u16string> SplitOperations(const std::vector<char16_t>& data) {
  std::vector<std::u16string> strings;
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != 0) continue;
    strings.emplace_back(data.begin() + start, data.begin() + i);
    start = i + 1;
  }
  if (start < data.size()) strings.emplace_back(data.begin() + start, data.end());
  if (strings.size() % 2 == 1 && strings.back().empty()) strings.pop_back();
  return strings;
}

// MOVEFILE_DELAY_UNTIL_REBOOT: appends the pair to HKLM\SYSTEM\CurrentControlSet\Control\Session Manager
// PendingFileRenameOperations as Windows records it: "\??\" and the full source path, then "\??\" and the
// full target path ("!" in front when an existing target is to be replaced), or an empty string for a
// deletion.
DWORD Schedule(LPCWSTR source, LPCWSTR target, DWORD flags) {
  std::u16string from, to;
  if (const DWORD error = FullWindowsPath(source, from)) return error;
  if (target) {
    if (const DWORD error = FullWindowsPath(target, to)) return error;
    to = ((flags & MOVEFILE_REPLACE_EXISTING) ? u"!\\??\\" : u"\\??\\") + to;
  }
  from = u"\\??\\" + from;

  const int lock = LockPendingOperations();
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                            &key, nullptr);
  if (rc == ERROR_SUCCESS) {
    constexpr const char16_t* kValue = u"PendingFileRenameOperations";
    DWORD type = 0, size = 0;
    std::vector<char16_t> data;
    rc = RegQueryValueExW(key, kValue, nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && type == REG_MULTI_SZ) {
      data.resize(size / sizeof(char16_t));
      rc = RegQueryValueExW(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
      data.resize(size / sizeof(char16_t));
    } else if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_SUCCESS) {
      rc = ERROR_SUCCESS;  // no list yet, or one of another type that this one replaces
    }
    if (rc == ERROR_SUCCESS) {
      std::vector<std::u16string> strings = SplitOperations(data);
      strings.push_back(from);
      strings.push_back(to);
      std::u16string block;
      for (const std::u16string& s : strings) {
        block += s;
        block.push_back(u'\0');
      }
      block.push_back(u'\0');
      rc = RegSetValueExW(key, kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
                          static_cast<DWORD>(block.size() * sizeof(char16_t)));
    }
    RegCloseKey(key);
  }
  if (lock >= 0) close(lock);
  return static_cast<DWORD>(rc);
}

}  // namespace

BOOL WINAPI MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  if (!existingFileName) return Fail(ERROR_INVALID_PARAMETER);
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) {
    if (flags & MOVEFILE_COPY_ALLOWED) return Fail(ERROR_INVALID_PARAMETER);
    const DWORD error = Schedule(existingFileName, newFileName, flags);
    return error ? Fail(error) : TRUE;
  }
  if (!newFileName) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD error = Move(existingFileName, newFileName, flags);
  return error ? Fail(error) : TRUE;
}

BOOL WINAPI MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
  return MoveFileExW(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  std::string src, existing, created;
  if (const DWORD error = MapPair(existingFileName, newFileName, src, existing, created)) return Fail(error);
  // An existing target keeps its name; its content is replaced.
  struct stat st;
  const std::string& target = lstat(existing.c_str(), &st) == 0 ? existing : created;
  const DWORD error = CopyHostFile(src, target, failIfExists);
  return error ? Fail(error) : TRUE;
}
