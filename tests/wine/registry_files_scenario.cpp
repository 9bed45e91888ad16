// A scenario of registry and file calls that prints what each call returned. The same source is built
// for Linux (run on a simulated machine) and for Windows (run under wine64, the real API); the test
// platform.wine_registry_files compares the two outputs line by line. Files go to the current folder, keys to
// HKCU\Software\WinhostScenario; both are removed at the start and at the end.
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "utf16.h"
#include "wtext.h"

namespace {

using utf16::Unit;

const Unit* const kRoot = WSTR("Software\\WinhostScenario");

void Line(const std::string& step, const std::string& result) { std::printf("%s: %s\n", step.c_str(), result.c_str()); }

std::string Hex(const BYTE* data, DWORD size) {
  std::string out;
  char byte[4];
  for (DWORD i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    out += byte;
  }
  return out;
}

std::string Code(LONG rc) { return "rc " + std::to_string(rc); }

std::string Text(const Unit* text) { return utf16::ToUtf8(text); }

// The result code, and on success what the call found.
std::string Found(LONG rc, const std::string& what) {
  std::string result = Code(rc);
  if (rc == ERROR_SUCCESS) result.append(" ").append(what);
  return result;
}

HKEY CreateKey(HKEY base, const Unit* path, const std::string& step) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  const LONG rc =
      RegCreateKeyExW(base, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition);
  Line(step, Code(rc) + " disposition " + std::to_string(disposition));
  return key;
}

// The values of a key, sorted: in which order an enumeration gives them is the registry's own
// (Windows keeps them in the order they were made, wine sorts them), so only the set is compared.
void PrintValues(HKEY key, const std::string& step) {
  std::vector<std::string> values;
  Unit name[64];
  LONG rc = ERROR_SUCCESS;
  for (DWORD i = 0; rc == ERROR_SUCCESS; ++i) {
    DWORD chars = 64, type = 0, size = 0;
    rc = RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) break;
    std::string value = "'";
    value.append(Text(name)).append("' type ").append(std::to_string(type)).append(" size ").append(std::to_string(size));
    values.push_back(value);
  }
  std::sort(values.begin(), values.end());
  for (const std::string& v : values) Line(step, v);
  Line(step + " enumeration ends", Code(rc));
}

void Query(HKEY key, const Unit* name, DWORD bufferSize) {
  BYTE data[64] = {};
  DWORD type = 0, size = bufferSize;
  const LONG rc = RegQueryValueExW(key, name, nullptr, &type, bufferSize ? data : nullptr, &size);
  std::string result = Code(rc) + " type " + std::to_string(type) + " size " + std::to_string(size);
  if (rc == ERROR_SUCCESS && bufferSize) result += " data " + Hex(data, size);
  Line(std::string("query ") + (name ? Text(name) : "(default)") + " in " + std::to_string(bufferSize), result);
}

void Registry() {
  SHDeleteKeyW(HKEY_CURRENT_USER, kRoot);
  HKEY root = CreateKey(HKEY_CURRENT_USER, kRoot, "create key");
  RegCloseKey(CreateKey(HKEY_CURRENT_USER, WSTR("SOFTWARE\\WINHOSTSCENARIO"), "create key again, other case"));

  struct Setting {
    const Unit* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  const Unit sz[] = WSTR("Hello");
  const Unit expand[] = WSTR("%SystemRoot%\\x");
  const Unit multi[] = WSTR("a\0bc\0");  // with the literal's own terminator: a, bc, end of list
  auto bytes = [](const void* p, size_t n) {
    return std::vector<BYTE>(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  };
  const DWORD dword = 0x12345678;
  const ULONGLONG qword = 0x0102030405060708ull;
  const std::vector<Setting> settings = {
      {WSTR("Text"), REG_SZ, bytes(sz, sizeof sz)},
      {WSTR("Expandable"), REG_EXPAND_SZ, bytes(expand, sizeof expand)},
      {WSTR("List"), REG_MULTI_SZ, bytes(multi, sizeof multi)},
      {WSTR("Number"), REG_DWORD, bytes(&dword, sizeof dword)},
      {WSTR("Large"), REG_QWORD, bytes(&qword, sizeof qword)},
      {WSTR("Bytes"), REG_BINARY, {1, 2, 3}},
      {WSTR("OneByte"), REG_BINARY, {0}},
      {WSTR("Nothing"), REG_NONE, {}},
      {nullptr, REG_SZ, bytes(sz, sizeof sz)},
  };
  for (const Setting& s : settings) {
    const LONG rc = RegSetValueExW(root, s.name, 0, s.type, s.data.data(), static_cast<DWORD>(s.data.size()));
    Line(std::string("set ") + (s.name ? Text(s.name) : "(default)"), Code(rc));
  }
  for (const Setting& s : settings) Query(root, s.name, 64);
  Query(root, WSTR("TEXT"), 64);
  Query(root, WSTR("Text"), 0);
  Query(root, WSTR("Text"), 11);
  Query(root, WSTR("List"), 4);
  Query(root, WSTR("Number"), 3);
  Query(root, WSTR("Absent"), 64);

  HKEY missing = nullptr;
  Line("open missing key", Code(RegOpenKeyExW(root, WSTR("Missing\\Key"), 0, KEY_READ, &missing)));

  for (const Unit* sub : {WSTR("Beta"), WSTR("alpha"), WSTR("Gamma\\Deep")}) {
    RegCloseKey(CreateKey(root, sub, "create " + Text(sub)));
  }
  Unit name[64];
  for (DWORD i = 0;; ++i) {
    DWORD chars = 64;
    const LONG rc = RegEnumKeyExW(root, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    Line("enumerate key " + std::to_string(i), Found(rc, Text(name)));
    if (rc != ERROR_SUCCESS) break;
  }
  DWORD shortName = 3;
  Line("enumerate key with a short buffer", Code(RegEnumKeyExW(root, 0, name, &shortName, nullptr, nullptr, nullptr, nullptr)));
  PrintValues(root, "value");
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
  const LONG info = RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                                     &maxValueName, &maxValue, nullptr, nullptr);
  Line("query info", Code(info) + " subkeys " + std::to_string(subKeys) + " longest " + std::to_string(maxSubKey) +
                         " values " + std::to_string(values) + " longest name " + std::to_string(maxValueName) +
                         " largest " + std::to_string(maxValue));

  Line("delete key with subkeys", Code(RegDeleteKeyW(root, WSTR("Gamma"))));
  Line("delete value", Code(RegDeleteValueW(root, WSTR("Nothing"))));
  Line("delete missing value", Code(RegDeleteValueW(root, WSTR("Nothing"))));

  HKEY source = CreateKey(root, WSTR("Source"), "create source");
  const Unit fresh[] = WSTR("new");
  const Unit old[] = WSTR("old");
  RegSetValueExW(source, WSTR("Text"), 0, REG_SZ, reinterpret_cast<const BYTE*>(fresh), sizeof fresh);
  RegSetValueExW(source, WSTR("Extra"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword);
  RegCloseKey(source);
  HKEY copy = CreateKey(root, WSTR("Copy"), "create copy");
  RegSetValueExW(copy, WSTR("TEXT"), 0, REG_SZ, reinterpret_cast<const BYTE*>(old), sizeof old);
  RegSetValueExW(copy, WSTR("Own"), 0, REG_SZ, reinterpret_cast<const BYTE*>(old), sizeof old);
  Line("copy values", Code(SHCopyKeyW(root, WSTR("Source"), copy, 0)));
  Line("copy tree", Code(SHCopyKeyW(root, WSTR("Gamma"), copy, 0)));
  PrintValues(copy, "copied value");
  Query(copy, WSTR("Text"), 64);
  Query(copy, WSTR("Own"), 64);
  HKEY deep = nullptr;
  Line("open copied subkey", Code(RegOpenKeyExW(copy, WSTR("Deep"), 0, KEY_READ, &deep)));
  RegCloseKey(deep);
  RegCloseKey(copy);

  Line("delete tree", Code(SHDeleteKeyW(root, WSTR("Gamma"))));
  Line("open deleted tree", Code(RegOpenKeyExW(root, WSTR("Gamma\\Deep"), 0, KEY_READ, &missing)));
  RegCloseKey(root);
  Line("delete everything", Code(SHDeleteKeyW(HKEY_CURRENT_USER, kRoot)));
}

// The 32-bit view of a 64-bit system, asked for with KEY_WOW64_32KEY. (Keys that Windows 7 shares
// between the views, such as Software\Classes, are left out: wine redirects them as older Windows did.)
void Views() {
  const Unit* const path = WSTR("Software\\WinhostScenario");
  HKEY key = nullptr;
  Line("create in the 32-bit view", Code(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                         KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr)));
  RegCloseKey(key);
  for (const Unit* where : {WSTR("Software\\Wow6432Node\\WinhostScenario"), path}) {
    Line("open in the 64-bit view " + Text(where), Code(RegOpenKeyExW(HKEY_LOCAL_MACHINE, where, 0, KEY_READ, &key)));
    RegCloseKey(key);
  }
  Line("delete in the 32-bit view", Code(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY, 0)));
}

std::string Result(BOOL ok) { return ok ? "ok" : "failed, error " + std::to_string(GetLastError()); }

HANDLE Open(const Unit* path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string OpenResult(HANDLE h) { return Result(h != INVALID_HANDLE_VALUE); }

void Files() {
  DeleteFileW(WSTR("scenario\\moved.txt"));
  RemoveDirectoryW(WSTR("scenario"));
  DeleteFileW(WSTR("scenario.txt"));
  DeleteFileW(WSTR("moved.txt"));
  DeleteFileW(WSTR("other.txt"));

  HANDLE h = Open(WSTR("scenario.txt"), GENERIC_WRITE, 0, CREATE_NEW);
  Line("create file", OpenResult(h));
  DWORD written = 0;
  const std::string wrote = Result(WriteFile(h, "hello world", 11, &written, nullptr));
  Line("write", wrote + " " + std::to_string(written));
  CloseHandle(h);
  Line("create existing file", OpenResult(Open(WSTR("scenario.txt"), GENERIC_WRITE, 0, CREATE_NEW)));

  h = Open(WSTR("SCENARIO.TXT"), GENERIC_READ, 0, OPEN_EXISTING);
  Line("open other case", OpenResult(h));
  Line("open while held without sharing", OpenResult(Open(WSTR("scenario.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)));
  char buffer[32] = {};
  DWORD read = 0;
  const std::string readResult = Result(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
  Line("read", readResult + " '" + std::string(buffer, read) + "'");
  Line("size", std::to_string(GetFileSize(h, nullptr)));
  CloseHandle(h);

  Line("move", Result(MoveFileExW(WSTR("scenario.txt"), WSTR("moved.txt"), 0)));
  Line("attributes of the old name", GetFileAttributesW(WSTR("scenario.txt")) == INVALID_FILE_ATTRIBUTES
                                          ? "none, error " + std::to_string(GetLastError())
                                          : "present");
  h = Open(WSTR("other.txt"), GENERIC_WRITE, 0, CREATE_ALWAYS);
  CloseHandle(h);
  Line("move onto existing", Result(MoveFileExW(WSTR("other.txt"), WSTR("moved.txt"), 0)));
  Line("move onto existing, replacing", Result(MoveFileExW(WSTR("moved.txt"), WSTR("other.txt"), MOVEFILE_REPLACE_EXISTING)));
  Line("move missing", Result(MoveFileExW(WSTR("absent.txt"), WSTR("x.txt"), 0)));
  Line("move into missing folder", Result(MoveFileExW(WSTR("other.txt"), WSTR("nowhere\\x.txt"), 0)));

  Line("create folder", Result(CreateDirectoryW(WSTR("scenario"), nullptr)));
  Line("create folder again", Result(CreateDirectoryW(WSTR("scenario"), nullptr)));
  Line("move into folder", Result(MoveFileExW(WSTR("other.txt"), WSTR("Scenario\\moved.txt"), 0)));
  WIN32_FIND_DATAW found;
  std::vector<std::string> names;
  HANDLE find = FindFirstFileW(WSTR("scenario\\*"), &found);
  for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found)) {
    names.push_back(Text(found.cFileName));
  }
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const std::string& n : names) listing += " " + n;
  Line("folder holds", listing);
  Line("remove full folder", Result(RemoveDirectoryW(WSTR("scenario"))));
  Line("delete file", Result(DeleteFileW(WSTR("scenario\\moved.txt"))));
  Line("delete missing file", Result(DeleteFileW(WSTR("scenario\\moved.txt"))));
  Line("remove empty folder", Result(RemoveDirectoryW(WSTR("scenario"))));
}

}  // namespace

int main() {
  Registry();
  Views();
  Files();
  return 0;
}
