// Environment variables. The process's variables live in the host environment (so that children
// inherit them) as UTF-8; Windows rules apply on top: names compare ignoring case, and a name holds no '='
// after its first character.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "utf16.h"

extern char** environ;

namespace {

std::mutex& EnvironmentMutex() {
  static std::mutex mutex;
  return mutex;
}

// The host entry whose name equals `name` ignoring case: its exact name and value.
bool FindEntry(std::u16string_view name, std::string* exactName, std::u16string* value) {
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e + 1, '=');  // a leading '=' belongs to the name ("=C:")
    if (!eq) continue;
    const std::u16string entryName = utf16::FromUtf8(std::string_view(*e, eq - *e));
    if (!utf16::EqualIgnoreCase(entryName, name)) continue;
    if (exactName) exactName->assign(*e, eq - *e);
    if (value) *value = utf16::FromUtf8(eq + 1);
    return true;
  }
  return false;
}

std::optional<std::u16string> Lookup(std::u16string_view name) {
  std::u16string value;
  if (!FindEntry(name, nullptr, &value)) return std::nullopt;
  return value;
}

bool ValidName(std::u16string_view name) {
  return !name.empty() && name.find(u'=', 1) == std::u16string_view::npos;
}

}  // namespace

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  std::optional<std::u16string> value;
  {
    std::lock_guard lock(EnvironmentMutex());
    if (name && ValidName(name)) value = Lookup(name);
  }
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const DWORD length = static_cast<DWORD>(value->size());
  if (!buffer || size <= length) return length + 1;  // the size it needs, with the terminator
  // An empty value also returns 0 and leaves the last error as it was, as on Windows.
  std::memcpy(buffer, value->c_str(), (length + 1) * sizeof(WCHAR));
  return length;
}

BOOL WINAPI SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (!name || !ValidName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(EnvironmentMutex());
  // Windows keeps one variable per name whatever its case; the name takes the case of the latest call.
  std::string exact;
  while (FindEntry(name, &exact, nullptr)) unsetenv(exact.c_str());
  if (!value) return TRUE;
  if (setenv(utf16::ToUtf8(name).c_str(), utf16::ToUtf8(value).c_str(), 1) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string out;
  {
    std::lock_guard lock(EnvironmentMutex());
    const std::u16string_view text(source);
    std::size_t i = 0;
    while (i < text.size()) {
      const std::size_t open = text.find(u'%', i);
      if (open == std::u16string_view::npos) {
        out.append(text.substr(i));
        break;
      }
      out.append(text.substr(i, open - i));
      const std::size_t close = text.find(u'%', open + 1);
      if (close == std::u16string_view::npos) {
        out.append(text.substr(open));  // an unfinished reference stays as written
        break;
      }
      const std::u16string_view name = text.substr(open + 1, close - open - 1);
      const std::optional<std::u16string> value = ValidName(name) ? Lookup(name) : std::nullopt;
      // An unknown %NAME% (or "%%") stays as written.
      if (value) out += *value;
      else out.append(text.substr(open, close - open + 1));
      i = close + 1;
    }
  }
  const DWORD needed = static_cast<DWORD>(out.size() + 1);
  if (destination && size >= needed) std::memcpy(destination, out.c_str(), needed * sizeof(WCHAR));
  return needed;
}

LPWCH WINAPI GetEnvironmentStringsW() {
  std::u16string block;
  {
    std::lock_guard lock(EnvironmentMutex());
    for (char** e = environ; e && *e; ++e) {
      block += utf16::FromUtf8(*e);
      block.push_back(u'\0');
    }
  }
  block.push_back(u'\0');
  auto* copy = static_cast<LPWCH>(std::malloc(block.size() * sizeof(WCHAR)));
  if (!copy) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(copy, block.data(), block.size() * sizeof(WCHAR));
  return copy;
}

BOOL WINAPI FreeEnvironmentStringsW(LPWCH block) {
  std::free(block);
  return TRUE;
}
