// The shell's recursive folder creation (SHCreateDirectoryExW).
#include <windows.h>
#include <shlobj.h>
#include <winhost/paths.h>

#include <string>

namespace {

bool IsFullPath(std::u16string_view path) {
  const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
  return drive || (!path.empty() && path[0] == u'/') || path.substr(0, 2) == u"\\\\";
}

}  // namespace

int WINAPI SHCreateDirectoryExW(HWND /*hwnd*/, LPCWSTR path, const SECURITY_ATTRIBUTES* security) {
  DWORD result = ERROR_SUCCESS;
  std::u16string full;
  if (!path || !IsFullPath(path)) {
    result = ERROR_BAD_PATHNAME;
  } else if (const DWORD error = winhost::FullWindowsPath(path, full)) {
    result = error;
  } else if (full.size() >= MAX_PATH - 12) {
    result = ERROR_FILENAME_EXCED_RANGE;  // the longest folder path Windows creates
  } else {
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      result = ERROR_ALREADY_EXISTS;  // a folder or a file of that name
    } else {
      // Each folder from the root down; those that exist are passed.
      auto* sa = const_cast<SECURITY_ATTRIBUTES*>(security);
      const std::size_t afterRoot = full[0] == u'/' ? 1 : 3;
      for (std::size_t i = full.find_first_of(u"\\/", afterRoot); result == ERROR_SUCCESS;
           i = full.find_first_of(u"\\/", i + 1)) {
        const std::u16string prefix = full.substr(0, i);
        if (!CreateDirectoryW(prefix.c_str(), sa) && GetLastError() != ERROR_ALREADY_EXISTS) result = GetLastError();
        if (i == std::u16string::npos) break;
      }
    }
  }
  SetLastError(result);
  return static_cast<int>(result);
}
