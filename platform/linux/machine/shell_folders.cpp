// The shell folders as Windows finds them, and CommandLineToArgvW.
#include <windows.h>
#include <shlobj.h>
#include <winhost/cmdline.h>
#include <winhost/machine.h>
#include <winhost/machine_environment.h>
#include <winhost/paths.h>
#include <winhost/system_folders.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "processes/module_table.h"
#include "utf16.h"

namespace {

// The folders of the user and of all users are values of the Explorer's "User Shell Folders" keys
// of HKCU and HKLM, which the machine's registry holds for its version (`winhost create` writes them).
struct RegistryFolder {
  int id;
  const char16_t* value;
  bool common;  // all users: the HKLM key
};

constexpr RegistryFolder kRegistryFolders[] = {
    {CSIDL_DESKTOPDIRECTORY, u"Desktop", false},
    {CSIDL_PROGRAMS, u"Programs", false},
    {CSIDL_PERSONAL, u"Personal", false},
    {CSIDL_STARTMENU, u"Start Menu", false},
    {CSIDL_APPDATA, u"AppData", false},
    {CSIDL_LOCAL_APPDATA, u"Local AppData", false},
    {CSIDL_COMMON_STARTMENU, u"Common Start Menu", true},
    {CSIDL_COMMON_PROGRAMS, u"Common Programs", true},
    {CSIDL_COMMON_DESKTOPDIRECTORY, u"Common Desktop", true},
    {CSIDL_COMMON_APPDATA, u"Common AppData", true},
};

constexpr WCHAR kUserShellFolders[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// A string value in the program's view of the registry: its text, and whether it is REG_EXPAND_SZ.
bool ReadFolderValue(HKEY root, const WCHAR* name, std::u16string& text, bool& expand) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kUserShellFolders, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  std::vector<WCHAR> data(size / sizeof(WCHAR) + 1, 0);
  if (rc == ERROR_SUCCESS) {
    rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  }
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  text = data.data();
  expand = type == REG_EXPAND_SZ;
  return true;
}

// The path of a shell folder: nullopt for an id this layer does not know, empty when the machine does
// not name the folder. The user's variables are those of the environment the machine gives a program
// of this kind, so a 32-bit program on x64 is shown the (x86) program folders.
std::optional<std::u16string> FolderPath(int id) {
  const auto expand = [](const std::u16string& text) {
    const winhost::Environment env = winhost::MachineEnvironment(winhost::Is64BitProcess());
    return utf16::FromUtf8(winhost::ExpandVariables(env, utf16::ToUtf8(text)));
  };
  std::u16string path;
  switch (id) {
    case CSIDL_WINDOWS: return winhost::WindowsFolder();
    case CSIDL_SYSTEM: return winhost::WindowsFolder() + u"\\system32";
    case CSIDL_SYSTEMX86: return winhost::WindowsFolder() + (winhost::Settings().x64 ? u"\\SysWOW64" : u"\\system32");
    case CSIDL_PROGRAM_FILES: path = expand(u"%ProgramFiles%"); break;
    case CSIDL_PROGRAM_FILESX86:
      path = expand(winhost::Settings().x64 ? u"%ProgramFiles(x86)%" : u"%ProgramFiles%");
      break;
    case CSIDL_PROGRAM_FILES_COMMON: path = expand(u"%CommonProgramFiles%"); break;
    case CSIDL_PROFILE: path = expand(u"%USERPROFILE%"); break;
    default: {
      const auto f = std::find_if(std::begin(kRegistryFolders), std::end(kRegistryFolders),
                                  [id](const RegistryFolder& r) { return r.id == id; });
      if (f == std::end(kRegistryFolders)) return std::nullopt;
      bool expandable = false;
      if (ReadFolderValue(f->common ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, f->value, path, expandable) &&
          expandable) {
        path = expand(path);
      }
    }
  }
  // A variable the machine does not define stays unexpanded: no folder.
  return path.find(u'%') == std::u16string::npos ? path : std::u16string();
}

}  // namespace

HRESULT WINAPI SHGetFolderPathW(HWND, int folder, HANDLE, DWORD flags, LPWSTR path) {
  if (!path || flags > SHGFP_TYPE_DEFAULT) return E_INVALIDARG;
  const std::optional<std::u16string> found = FolderPath(folder & 0xFF);
  if (!found) return E_INVALIDARG;
  if (found->empty() || found->size() >= MAX_PATH) return E_FAIL;
  if (folder & CSIDL_FLAG_CREATE) {
    const int created = SHCreateDirectoryExW(nullptr, found->c_str(), nullptr);
    if (created != ERROR_SUCCESS && created != ERROR_ALREADY_EXISTS) return E_FAIL;
  }
  std::memcpy(path, found->c_str(), (found->size() + 1) * sizeof(WCHAR));
  return S_OK;
}

LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR commandLine, int* count) {
  if (!count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::u16string> args;
  if (commandLine && *commandLine) {
    args = winhost::SplitCommandLine(commandLine);
  } else {
    args.push_back(winhost::ToWindowsPath(winhost::OwnExecutablePath()));
  }
  // One block, freed with LocalFree: the pointer array, then the strings.
  size_t bytes = (args.size() + 1) * sizeof(LPWSTR);
  for (const auto& a : args) bytes += (a.size() + 1) * sizeof(WCHAR);
  auto** argv = static_cast<LPWSTR*>(LocalAlloc(LMEM_FIXED, bytes));
  if (!argv) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* text = reinterpret_cast<WCHAR*>(argv + args.size() + 1);
  for (size_t i = 0; i < args.size(); ++i) {
    argv[i] = text;
    std::memcpy(text, args[i].c_str(), (args[i].size() + 1) * sizeof(WCHAR));
    text += args[i].size() + 1;
  }
  argv[args.size()] = nullptr;
  *count = static_cast<int>(args.size());
  return argv;
}
