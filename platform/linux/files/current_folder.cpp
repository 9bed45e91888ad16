// The current folder and full path names.
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/paths.h>
#include <winhost/syserror.h>

#include <cerrno>
#include <climits>
#include <cstring>

using namespace winhost;

namespace {

// Copies text into a caller's buffer of `size` units: its length on success, else the size it needs.
DWORD CopyOut(const std::u16string& text, LPWSTR buffer, DWORD size) {
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::u16string full;
  if (const DWORD error = FullWindowsPath(fileName, full)) {
    SetLastError(error);
    return 0;
  }
  const DWORD n = CopyOut(full, buffer, size);
  if (filePart && n == full.size()) {
    // The last name, or null when the path ends in a separator.
    const std::size_t last = full.find_last_of(u"\\/");
    *filePart = last == std::u16string::npos ? buffer : last + 1 < full.size() ? buffer + last + 1 : nullptr;
  }
  return n;
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  char host[PATH_MAX];
  if (!getcwd(host, sizeof host)) {
    FailWithErrno(errno);
    return 0;
  }
  return CopyOut(ToWindowsPath(host), buffer, size);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName) {
  if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
  std::string host;
  if (const DWORD error = MapToHostPath(pathName, host)) return Fail(error);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail(errno == ENOENT ? MissingPathError(host) : ErrorFromErrno(errno));
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  if (chdir(host.c_str()) != 0) return FailWithErrno(errno);
  return TRUE;
}
