// The program's own module and the system libraries of the machine. A system library is a table
// of entry points, each present from the Windows version that introduced it on.
#include <setupapi.h>
#include <windows.h>
#include <oleauto.h>
#include <winhost/machine.h>
#include <winhost/paths.h>
#include <winhost/system_folders.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "module_table.h"
#include "utf16.h"

namespace {

struct EntryPoint {
  const char* name;
  FARPROC address;
  int sinceMajor;  // first Windows version that exports it
  int sinceMinor;
};

struct SystemLibrary {
  const char16_t* name;  // without ".dll"
  const EntryPoint* entries;
  size_t count;
};

template <typename F>
FARPROC Entry(F* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(function));
}

const EntryPoint kKernel32[] = {
    {"IsWow64Process", Entry(&IsWow64Process), 5, 1},
    {"Wow64DisableWow64FsRedirection", Entry(&Wow64DisableWow64FsRedirection), 5, 2},
    {"Wow64RevertWow64FsRedirection", Entry(&Wow64RevertWow64FsRedirection), 5, 2},
    {"GetNativeSystemInfo", Entry(&GetNativeSystemInfo), 5, 1},
};

// The setup API's device enumeration, loaded at run time by programs that look for drives.
const EntryPoint kSetupApi[] = {
    {"SetupDiGetClassDevsW", Entry(&SetupDiGetClassDevsW), 5, 0},
    {"SetupDiEnumDeviceInfo", Entry(&SetupDiEnumDeviceInfo), 5, 0},
    {"SetupDiEnumDeviceInterfaces", Entry(&SetupDiEnumDeviceInterfaces), 5, 0},
    {"SetupDiGetDeviceInterfaceDetailW", Entry(&SetupDiGetDeviceInterfaceDetailW), 5, 0},
    {"SetupDiGetDeviceRegistryPropertyW", Entry(&SetupDiGetDeviceRegistryPropertyW), 5, 0},
    {"SetupDiDestroyDeviceInfoList", Entry(&SetupDiDestroyDeviceInfoList), 5, 0},
};

// Type library registration, loaded at run time by self-registering programs.
const EntryPoint kOleAut32[] = {
    {"LoadTypeLib", Entry(&LoadTypeLib), 5, 0},
    {"RegisterTypeLib", Entry(&RegisterTypeLib), 5, 0},
    {"UnRegisterTypeLib", Entry(&UnRegisterTypeLib), 5, 0},
};

const SystemLibrary kLibraries[] = {
    {u"kernel32", kKernel32, sizeof(kKernel32) / sizeof(kKernel32[0])},
    {u"setupapi", kSetupApi, sizeof(kSetupApi) / sizeof(kSetupApi[0])},
    {u"oleaut32", kOleAut32, sizeof(kOleAut32) / sizeof(kOleAut32[0])},
};

// Module handles: the own module is the address of this marker; a system library is the address
// of its table entry.
const char kOwnModule = 0;

const SystemLibrary* LibraryByName(LPCWSTR name) {
  if (!name) return nullptr;
  std::u16string_view n(name, utf16::Length(name));
  const size_t slash = n.find_last_of(u"\\/");
  if (slash != std::u16string_view::npos) n.remove_prefix(slash + 1);
  if (n.size() > 4 && utf16::EqualIgnoreCase(n.substr(n.size() - 4), u".dll")) n.remove_suffix(4);
  for (const SystemLibrary& lib : kLibraries) {
    if (utf16::EqualIgnoreCase(n, lib.name)) return &lib;
  }
  return nullptr;
}

const SystemLibrary* LibraryByHandle(HMODULE module) {
  for (const SystemLibrary& lib : kLibraries) {
    if (reinterpret_cast<HMODULE>(const_cast<SystemLibrary*>(&lib)) == module) return &lib;
  }
  return nullptr;
}

HMODULE HandleOf(const SystemLibrary* lib) { return reinterpret_cast<HMODULE>(const_cast<SystemLibrary*>(lib)); }

bool VersionAtLeast(int major, int minor) {
  const auto& s = winhost::Settings();
  return s.versionMajor > major || (s.versionMajor == major && s.versionMinor >= minor);
}

}  // namespace

namespace winhost {

HMODULE OwnModule() { return reinterpret_cast<HMODULE>(const_cast<char*>(&kOwnModule)); }

bool IsOwnModule(HMODULE module) { return !module || module == OwnModule(); }

const std::string& OwnExecutablePath() {
  static const std::string path = [] {
    std::string p(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", p.data(), p.size());
    p.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return p;
  }();
  return path;
}

}  // namespace winhost

HMODULE WINAPI GetModuleHandleW(LPCWSTR name) {
  if (!name) return winhost::OwnModule();
  // System libraries are always mapped into a Windows process.
  if (const SystemLibrary* lib = LibraryByName(name)) return HandleOf(lib);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE WINAPI LoadLibraryW(LPCWSTR name) {
  if (const SystemLibrary* lib = LibraryByName(name)) return HandleOf(lib);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  if (LibraryByHandle(module) || module == winhost::OwnModule()) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
  const SystemLibrary* lib = LibraryByHandle(module);
  if (!lib) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (name && !IS_INTRESOURCE(name)) {
    for (size_t i = 0; i < lib->count; ++i) {
      const EntryPoint& e = lib->entries[i];
      if (std::strcmp(e.name, name) == 0 && VersionAtLeast(e.sinceMajor, e.sinceMinor)) return e.address;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
  std::u16string name;
  if (winhost::IsOwnModule(module)) {
    name = winhost::ToWindowsPath(winhost::OwnExecutablePath());
  } else if (const SystemLibrary* lib = LibraryByHandle(module)) {
    // A 32-bit program on x64 has the 32-bit copies of the system libraries.
    name = winhost::WindowsFolder() + (winhost::IsWow64Process() ? u"\\SysWOW64\\" : u"\\system32\\") + lib->name +
           u".dll";
  } else {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!path || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Too small a buffer gets the name cut short, still terminated, and the buffer's size back.
  if (name.size() >= size) {
    name.copy(path, size - 1);
    path[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  name.copy(path, name.size());
  path[name.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(name.size());
}
