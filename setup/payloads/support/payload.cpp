#include "payload.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdio>

namespace payload {

std::vector<String> Arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<String> args;
  for (int i = 1; argv && i < count; ++i) args.emplace_back(argv[i]);
  if (argv) LocalFree(argv);
  return args;
}

bool Same(View a, View b) { return utf16::EqualIgnoreCase(a, b); }

void Say(std::string_view program, View text) {
  std::fprintf(stderr, "%.*s: %s\r\n", static_cast<int>(program.size()), program.data(), utf16::ToUtf8(text).c_str());
  std::fflush(stderr);
}

int Fail(std::string_view program, View what, DWORD error) {
  Say(program, String(what) + WSTR(": error ") + utf16::FromUtf8(std::to_string(error)));
  return error ? static_cast<int>(error) : 1;
}

String ModulePath() {
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return String(path, length < MAX_PATH ? length : 0);
}

String ModuleFolder() {
  const String path = ModulePath();
  const size_t slash = path.find_last_of(WSTR("\\/"));
  return slash == String::npos ? String() : path.substr(0, slash);
}

String Variable(const WCHAR* name) {
  WCHAR value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  return length && length < MAX_PATH ? String(value, length) : String();
}

Value Text(View name, View text) { return {String(name), REG_SZ, String(text), 0}; }
Value Expand(View name, View text) { return {String(name), REG_EXPAND_SZ, String(text), 0}; }
Value Number(View name, DWORD number) { return {String(name), REG_DWORD, String(), number}; }

LSTATUS SetValues(HKEY root, View key, const std::vector<Value>& values) {
  HKEY handle = nullptr;
  LSTATUS status = RegCreateKeyExW(root, String(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                   nullptr, &handle, nullptr);
  for (const Value& v : values) {
    if (status != ERROR_SUCCESS) break;
    if (v.type == REG_DWORD) {
      status = RegSetValueExW(handle, v.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.number),
                              sizeof v.number);
    } else {
      status = RegSetValueExW(handle, v.name.c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.text.c_str()),
                              static_cast<DWORD>((v.text.size() + 1) * sizeof(WCHAR)));
    }
  }
  if (handle) RegCloseKey(handle);
  return status;
}

LSTATUS DeleteValue(HKEY root, View key, View name) {
  HKEY handle = nullptr;
  LSTATUS status = RegOpenKeyExW(root, String(key).c_str(), 0, KEY_SET_VALUE, &handle);
  if (status == ERROR_SUCCESS) {
    status = RegDeleteValueW(handle, String(name).c_str());
    RegCloseKey(handle);
  }
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

LSTATUS DeleteTree(HKEY root, View key) {
  const LSTATUS status = SHDeleteKeyW(root, String(key).c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

bool KeyExists(HKEY root, View key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, String(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

bool WriteWholeFile(const String& path, std::string_view bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(ok ? 0 : error);
  return ok;
}

}  // namespace payload
