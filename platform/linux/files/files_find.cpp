// Enumerating folders: FindFirstFileW, FindNextFileW, FindClose.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <windows.h>
#include <winhost/handles.h>
#include <winhost/paths.h>
#include <winhost/syserror.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "file_object.h"
#include "utf16.h"
#include "wildcard.h"

using namespace winhost;

namespace {

// The entries found, fixed when the enumeration starts, in the order NTFS gives them (by upper-cased name).
struct FindObject : KernelObject {
  // Guards next, so that two threads calling FindNextFileW on one handle get different entries.
  std::mutex mutex;
  std::vector<WIN32_FIND_DATAW> entries;
  std::size_t next = 0;
};

// Lets the wildcards * and ? through. Slashes need no test, since the caller has already cut the
// path after the last one.
bool ValidPattern(std::u16string_view pattern) {
  for (char16_t c : pattern) {
    if (c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|') return false;
  }
  return true;
}

WIN32_FIND_DATAW EntryOf(const std::u16string& name, const struct stat& st) {
  // Zeroed first, so the copied name is followed by a terminator; the name must be shorter than
  // MAX_PATH, which the caller checks.
  WIN32_FIND_DATAW d{};
  d.dwFileAttributes = AttributesOf(st);
  d.ftCreationTime = FileTimeOf(st.st_ctim);
  d.ftLastAccessTime = FileTimeOf(st.st_atim);
  d.ftLastWriteTime = FileTimeOf(st.st_mtim);
  const std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  // A file of 5 GiB (0x140000000 bytes) gives a high part of 1 and a low part of 0x40000000.
  d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d.nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(d.cFileName, name.data(), name.size() * sizeof(WCHAR));
  return d;
}

}  // namespace

HANDLE WINAPI FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Split into the folder and the pattern of names in it.
  const std::u16string_view path(fileName);
  std::size_t split = path.find_last_of(u"\\/");
  // With no slash, a drive prefix still names the folder: "C:*.txt" splits into "C:" and "*.txt",
  // while a bare "*.txt" is looked up in ".".
  if (split == std::u16string_view::npos && path.size() >= 2 && path[1] == u':') split = 1;
  const std::u16string folder(split == std::u16string_view::npos ? u"." : path.substr(0, split + 1));
  const std::u16string_view pattern = split == std::u16string_view::npos ? path : path.substr(split + 1);
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!ValidPattern(pattern)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  std::string host;
  if (const DWORD error = MapToHostPath(folder, host)) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  const int dirFd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = dirFd >= 0 ? fdopendir(dirFd) : nullptr;
  if (!dir) {
    // A folder that is missing is a path error, while an existing folder without a match gives
    // ERROR_FILE_NOT_FOUND further down.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // A drive's root has no "." and ".." entries.
  const std::u16string windowsFolder = ToWindowsPath(host);
  const bool driveRoot = windowsFolder.size() == 3 && windowsFolder[1] == u':';
  auto find = std::make_shared<FindObject>();
  while (const dirent* e = readdir(dir)) {
    const std::string_view raw(e->d_name);
    if (driveRoot && (raw == "." || raw == "..")) continue;
    const std::u16string name = utf16::FromUtf8(raw);
    struct stat st;
    // fstatat follows symbolic links, so a link is listed with its target's size and attributes.
    // An entry that cannot be examined, such as a dangling link or a file deleted since readdir,
    // is left out without failing the enumeration.
    if (name.size() >= MAX_PATH || !MatchesPattern(pattern, name) || fstatat(dirFd, e->d_name, &st, 0) != 0) continue;
    find->entries.push_back(EntryOf(name, st));
  }
  // This closes dirFd as well, which the stream took over in fdopendir, so it must come after the
  // last fstatat.
  closedir(dir);
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir promises no order, so the names are sorted here before the first one is handed out.
  std::sort(find->entries.begin(), find->entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    return utf16::CompareIgnoreCase(a.cFileName, b.cFileName) < 0;
  });
  *findData = find->entries[0];
  // Entry 0 has just been returned, so FindNextFileW goes on from index 1; with a single match its
  // first call reports ERROR_NO_MORE_FILES.
  find->next = 1;
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(std::move(find));
}

BOOL WINAPI FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW findData) {
  auto find = LookupHandleAs<FindObject>(handle);
  if (!find) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard lock(find->mutex);
  if (find->next >= find->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *findData = find->entries[find->next++];
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE handle) {
  // The lookup by type comes first, so that a handle of another kind, such as an open file, is
  // refused and stays open.
  if (!LookupHandleAs<FindObject>(handle) || !CloseKernelHandle(handle)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}
