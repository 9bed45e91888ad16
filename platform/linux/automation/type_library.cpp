// LoadTypeLib, RegisterTypeLib and UnRegisterTypeLib on the machine (win32/oleauto.h).
#include <windows.h>
#include <oleauto.h>
#include <shlwapi.h>

#include <winhost/paths.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "type_library_file.h"
#include "utf16.h"

namespace {

using winhost::automation::TypeLibraryFile;

class TypeLib final : public ITypeLib {
 public:
  explicit TypeLib(TypeLibraryFile file) : file_(std::move(file)) {}

  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetLibAttr(TLIBATTR** attributes) override {
    if (!attributes) return E_INVALIDARG;
    *attributes = new (std::nothrow) TLIBATTR(file_.attributes);
    return *attributes ? S_OK : E_OUTOFMEMORY;
  }
  void ReleaseTLibAttr(TLIBATTR* attributes) override { delete attributes; }

  const TypeLibraryFile& File() const { return file_; }

 private:
  ~TypeLib() = default;
  TypeLibraryFile file_;
  std::atomic<ULONG> references_{1};
};

// The marshaller that Windows registers for interfaces described by a type library, and the one for
// pure dispatch interfaces.
constexpr char16_t kAutomationMarshaller[] = u"{00020424-0000-0000-C000-000000000046}";
constexpr char16_t kDispatchMarshaller[] = u"{00020420-0000-0000-C000-000000000046}";

std::u16string GuidText(const GUID& g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return utf16::FromUtf8(text);
}

std::u16string Hex(unsigned long n) {
  char text[16];
  std::snprintf(text, sizeof text, "%lx", n);
  return utf16::FromUtf8(text);
}

std::u16string Platform(SYSKIND kind) {
  switch (kind) {
    case SYS_WIN16:
      return u"win16";
    case SYS_WIN32:
      return u"win32";
    case SYS_WIN64:
      return u"win64";
    default:
      return u"mac";
  }
}

std::u16string VersionKey(const GUID& library, WORD major, WORD minor) {
  return u"TypeLib\\" + GuidText(library) + u"\\" + Hex(major) + u"." + Hex(minor);
}

// Whether registration describes the type under Interface\, and the marshaller it names there.
const char16_t* Marshaller(const winhost::automation::TypeEntry& type) {
  using namespace winhost::automation;
  if (type.kind == kTypeInterface && (type.flags & (kTypeFlagDual | kTypeFlagOleAutomation))) {
    return kAutomationMarshaller;
  }
  if (type.kind == kTypeDispatch) {
    return (type.flags & kTypeFlagDual) ? kAutomationMarshaller : kDispatchMarshaller;
  }
  return nullptr;
}

LSTATUS SetText(HKEY root, const std::u16string& key, const char16_t* name, const std::u16string& text) {
  HKEY handle = nullptr;
  LSTATUS status = RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                   &handle, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(handle);
  return status;
}

std::u16string QueryText(const std::u16string& key, const char16_t* name) {
  WCHAR text[1024] = {};
  DWORD size = sizeof text - sizeof(WCHAR), type = 0;
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return {};
  const LSTATUS status = RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : std::u16string();
}

bool HasSubkeys(const std::u16string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0;
  const LSTATUS status =
      RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS && subkeys > 0;
}

// The folder of a file path: where the library's help is looked for when no folder is given.
std::u16string Folder(std::u16string_view path) {
  const size_t separator = path.find_last_of(u"\\/");
  return std::u16string(path.substr(0, separator == std::u16string_view::npos ? 0 : separator));
}

std::string ReadFileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The running program's TYPELIB resource 1, when `path` names the running program.
std::string OwnTypeLibrary(const std::u16string& path) {
  WCHAR own[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::u16string full;
  if (length == 0 || length >= MAX_PATH || winhost::FullWindowsPath(path, full) != ERROR_SUCCESS ||
      !utf16::EqualIgnoreCase(full, std::u16string_view(own, length))) {
    return {};
  }
  const HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), u"TYPELIB");
  const HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  return bytes ? std::string(bytes, SizeofResource(nullptr, resource)) : std::string();
}

}  // namespace

HRESULT WINAPI LoadTypeLib(LPCOLESTR file, ITypeLib** library) {
  if (!file || !library) return E_INVALIDARG;
  *library = nullptr;
  const std::u16string path(file);
  std::string hostPath;
  if (winhost::MapToHostPath(path, hostPath) != ERROR_SUCCESS) return TYPE_E_CANTLOADLIBRARY;
  std::string bytes = ReadFileBytes(hostPath);
  if (bytes.compare(0, 4, "MSFT") != 0) bytes = OwnTypeLibrary(path);
  TypeLibraryFile parsed;
  if (bytes.empty() || !winhost::automation::ReadTypeLibrary(bytes, parsed)) return TYPE_E_CANTLOADLIBRARY;
  *library = new (std::nothrow) TypeLib(std::move(parsed));
  return *library ? S_OK : E_OUTOFMEMORY;
}

HRESULT WINAPI RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir) {
  if (!library || !fullPath) return E_INVALIDARG;
  const TypeLibraryFile& file = static_cast<TypeLib*>(library)->File();
  const TLIBATTR& a = file.attributes;
  const std::u16string version = VersionKey(a.guid, a.wMajorVerNum, a.wMinorVerNum);
  const std::u16string libraryId = GuidText(a.guid);
  const std::u16string versionText = Hex(a.wMajorVerNum) + u"." + Hex(a.wMinorVerNum);
  const std::u16string description = file.helpString.empty() ? file.name : file.helpString;
  const struct {
    std::u16string key;
    const char16_t* name;
    std::u16string text;
  } values[] = {
      {version, nullptr, description},
      {version + u"\\" + Hex(a.lcid) + u"\\" + Platform(a.syskind), nullptr, fullPath},
      {version + u"\\FLAGS", nullptr, utf16::FromUtf8(std::to_string(a.wLibFlags))},
      {version + u"\\HELPDIR", nullptr, helpDir ? std::u16string(helpDir) : Folder(fullPath)},
  };
  for (const auto& v : values) {
    if (SetText(HKEY_CLASSES_ROOT, v.key, v.name, v.text) != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
  }
  for (const auto& type : file.types) {
    const char16_t* marshaller = Marshaller(type);
    if (!marshaller) continue;
    const std::u16string key = u"Interface\\" + GuidText(type.guid);
    const bool written = SetText(HKEY_CLASSES_ROOT, key, nullptr, type.name) == ERROR_SUCCESS &&
                         SetText(HKEY_CLASSES_ROOT, key + u"\\ProxyStubClsid", nullptr, marshaller) == ERROR_SUCCESS &&
                         SetText(HKEY_CLASSES_ROOT, key + u"\\ProxyStubClsid32", nullptr, marshaller) == ERROR_SUCCESS &&
                         SetText(HKEY_CLASSES_ROOT, key + u"\\TypeLib", nullptr, libraryId) == ERROR_SUCCESS &&
                         SetText(HKEY_CLASSES_ROOT, key + u"\\TypeLib", u"Version", versionText) == ERROR_SUCCESS;
    if (!written) return TYPE_E_REGISTRYACCESS;
  }
  return S_OK;
}

HRESULT WINAPI UnRegisterTypeLib(REFGUID libraryId, WORD major, WORD minor, LCID lcid, SYSKIND syskind) {
  const std::u16string version = VersionKey(libraryId, major, minor);
  const std::u16string locale = version + u"\\" + Hex(lcid);
  const std::u16string platform = locale + u"\\" + Platform(syskind);
  const std::u16string path = QueryText(platform, nullptr);
  if (path.empty()) return TYPE_E_REGISTRYACCESS;

  // The interfaces of the library as it is registered, where Interface\ still names this library.
  ITypeLib* library = nullptr;
  if (SUCCEEDED(LoadTypeLib(path.c_str(), &library))) {
    for (const auto& type : static_cast<TypeLib*>(library)->File().types) {
      const std::u16string key = u"Interface\\" + GuidText(type.guid);
      if (Marshaller(type) && utf16::EqualIgnoreCase(QueryText(key + u"\\TypeLib", nullptr), GuidText(libraryId)))
        SHDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    }
    library->Release();
  }
  RegDeleteKeyW(HKEY_CLASSES_ROOT, platform.c_str());
  if (!HasSubkeys(locale)) RegDeleteKeyW(HKEY_CLASSES_ROOT, locale.c_str());
  // The version goes with its FLAGS and HELPDIR once no other locale is registered under it.
  bool otherLocale = false;
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, version.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS) {
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      if (RegEnumKeyExW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      const std::u16string_view subkey(name, length);
      if (!utf16::EqualIgnoreCase(subkey, u"FLAGS") && !utf16::EqualIgnoreCase(subkey, u"HELPDIR")) otherLocale = true;
    }
    RegCloseKey(handle);
  }
  if (!otherLocale) SHDeleteKeyW(HKEY_CLASSES_ROOT, version.c_str());
  const std::u16string guidKey = u"TypeLib\\" + GuidText(libraryId);
  if (!HasSubkeys(guidKey)) RegDeleteKeyW(HKEY_CLASSES_ROOT, guidKey.c_str());
  return S_OK;
}
