// regtlibv12.exe stands in for the type library registration tool.
//   regtlibv12.exe FILE.tlb      registers the type library as the system's RegisterTypeLib does:
//                                TypeLib\{LIBID}\<version> with its name, 0\win32 (the file), FLAGS and
//                                HELPDIR, and each interface under Interface\{IID} with the automation
//                                marshaller and its library
//   regtlibv12.exe -u FILE.tlb   removes those keys
// The library is described by the stand-in's text form (see _MarlowenSvc.tlb in the CONSOLE component):
// "library {LIBID} VERSION LCID NAME" and "interface {IID} NAME" lines.
#include "payload.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "regtlibv12";
const WCHAR* const kAutomationMarshaller = WSTR("{00020424-0000-0000-C000-000000000046}");

struct Library {
  String id, version, locale, name;
  std::vector<std::pair<String, String>> interfaces;  // IID, name
};

// The words of a line: the first `count - 1` words and the rest of the line.
std::vector<String> Words(const String& line, size_t count) {
  std::vector<String> words;
  size_t at = 0;
  while (words.size() + 1 < count) {
    const size_t begin = line.find_first_not_of(' ', at);
    if (begin == String::npos) return words;
    const size_t end = line.find(' ', begin);
    words.push_back(line.substr(begin, end == String::npos ? String::npos : end - begin));
    if (end == String::npos) return words;
    at = end;
  }
  const size_t rest = line.find_first_not_of(' ', at);
  if (rest != String::npos) words.push_back(line.substr(rest));
  return words;
}

bool Read(const String& path, Library& library) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
  CloseHandle(file);
  const String text = utf16::FromUtf8(bytes);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(WSTR("\r\n"), at);
    if (end == String::npos) end = text.size();
    const String line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line.rfind(WSTR("library "), 0) == 0) {
      const std::vector<String> w = Words(line, 5);
      if (w.size() != 5) break;
      library = {w[1], w[2], w[3], w[4], {}};
    } else if (line.rfind(WSTR("interface "), 0) == 0) {
      const std::vector<String> w = Words(line, 3);
      if (w.size() != 3) break;
      library.interfaces.emplace_back(w[1], w[2]);
    }
  }
  SetLastError(ERROR_INVALID_DATA);
  return !library.id.empty();
}

String FullPath(const String& path) {
  WCHAR full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return length && length < MAX_PATH ? String(full, length) : path;
}

String ClassKey(const String& key) { return WSTR("SOFTWARE\\Classes\\") + key; }

int Register(const Library& lib, const String& file) {
  const String base = ClassKey(WSTR("TypeLib\\") + lib.id + WSTR("\\") + lib.version);
  const String folder = file.substr(0, file.find_last_of('\\'));
  const struct {
    String key;
    std::vector<Value> values;
  } keys[] = {
      {base, {Text(WSTR(""), lib.name)}},
      {base + WSTR("\\") + lib.locale + WSTR("\\win32"), {Text(WSTR(""), file)}},
      {base + WSTR("\\FLAGS"), {Text(WSTR(""), WSTR("0"))}},
      {base + WSTR("\\HELPDIR"), {Text(WSTR(""), folder)}},
  };
  for (const auto& k : keys) {
    if (const LSTATUS status = SetValues(HKEY_LOCAL_MACHINE, k.key, k.values)) return Fail(kProgram, k.key, status);
  }
  for (const auto& [iid, name] : lib.interfaces) {
    const String key = ClassKey(WSTR("Interface\\") + iid);
    LSTATUS status = SetValues(HKEY_LOCAL_MACHINE, key, {Text(WSTR(""), name)});
    if (!status) status = SetValues(HKEY_LOCAL_MACHINE, key + WSTR("\\ProxyStubClsid"), {Text(WSTR(""), kAutomationMarshaller)});
    if (!status) status = SetValues(HKEY_LOCAL_MACHINE, key + WSTR("\\ProxyStubClsid32"), {Text(WSTR(""), kAutomationMarshaller)});
    if (!status) {
      status = SetValues(HKEY_LOCAL_MACHINE, key + WSTR("\\TypeLib"), {Text(WSTR(""), lib.id), Text(WSTR("Version"), lib.version)});
    }
    if (status) return Fail(kProgram, key, status);
  }
  Journal(kProgram, WSTR("registered type library ") + lib.id + WSTR(" ") + lib.version + WSTR(" ") + file);
  return 0;
}

int Unregister(const Library& lib) {
  int result = 0;
  std::vector<String> keys = {ClassKey(WSTR("TypeLib\\") + lib.id + WSTR("\\") + lib.version)};
  for (const auto& entry : lib.interfaces) keys.push_back(ClassKey(WSTR("Interface\\") + entry.first));
  for (const String& key : keys) {
    if (const LSTATUS status = DeleteTree(HKEY_LOCAL_MACHINE, key)) result = Fail(kProgram, key, status);
  }
  // The library's key goes when no other version is left in it.
  HKEY handle = nullptr;
  const String libraryKey = ClassKey(WSTR("TypeLib\\") + lib.id);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, libraryKey.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS) {
    DWORD subkeys = 0;
    RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(handle);
    if (subkeys == 0) RegDeleteKeyW(HKEY_LOCAL_MACHINE, libraryKey.c_str());
  }
  Journal(kProgram, WSTR("unregistered type library ") + lib.id + WSTR(" ") + lib.version);
  return result;
}

}  // namespace

int Main() {
  const std::vector<String> args = Arguments();
  const bool remove = args.size() == 2 && Same(args[0], WSTR("-u"));
  if (args.size() != 1 && !remove) {
    Say(kProgram, WSTR("usage: regtlibv12.exe [-u] FILE.tlb"));
    return 1;
  }
  const String file = FullPath(args.back());
  Library library;
  if (!Read(file, library)) return Fail(kProgram, WSTR("cannot read the type library ") + file, GetLastError());
  return remove ? Unregister(library) : Register(library, file);
}
