// Shell folders of the machine's Windows version, and CommandLineToArgvW.
#include <windows.h>
#include <shlobj.h>
#include <winhost/cmdline.h>
#include <winhost/machine.h>
#include <winhost/paths.h>
#include <winhost/system_folders.h>

#include <cstring>
#include <string>

#include "module_table.h"
#include "utf16.h"

namespace {

// The machine's one interactive account.
constexpr const char16_t* kUser = u"Administrator";

std::u16string FolderPath(int id) {
  const auto& s = winhost::Settings();
  const bool nt6 = s.versionMajor >= 6;
  const std::u16string profiles = nt6 ? u"C:\\Users" : u"C:\\Documents and Settings";
  const std::u16string profile = profiles + u"\\" + kUser;
  const std::u16string allUsers = nt6 ? u"C:\\ProgramData" : profiles + u"\\All Users";
  const std::u16string commonStart =
      nt6 ? allUsers + u"\\Microsoft\\Windows\\Start Menu" : allUsers + u"\\Start Menu";
  const std::u16string userStart =
      nt6 ? profile + u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu" : profile + u"\\Start Menu";
  // A 32-bit program on x64 is shown the 32-bit program folder.
  const std::u16string programFiles64 = u"C:\\Program Files";
  const std::u16string programFiles32 = s.x64 ? u"C:\\Program Files (x86)" : u"C:\\Program Files";
  const std::u16string programFiles = winhost::IsWow64Process() ? programFiles32 : programFiles64;

  switch (id) {
    case CSIDL_DESKTOPDIRECTORY: return profile + u"\\Desktop";
    case CSIDL_PROGRAMS: return userStart + u"\\Programs";
    case CSIDL_PERSONAL: return nt6 ? profile + u"\\Documents" : profile + u"\\My Documents";
    case CSIDL_STARTMENU: return userStart;
    case CSIDL_COMMON_STARTMENU: return commonStart;
    case CSIDL_COMMON_PROGRAMS: return commonStart + u"\\Programs";
    case CSIDL_COMMON_DESKTOPDIRECTORY: return nt6 ? u"C:\\Users\\Public\\Desktop" : allUsers + u"\\Desktop";
    case CSIDL_APPDATA: return nt6 ? profile + u"\\AppData\\Roaming" : profile + u"\\Application Data";
    case CSIDL_LOCAL_APPDATA:
      return nt6 ? profile + u"\\AppData\\Local" : profile + u"\\Local Settings\\Application Data";
    case CSIDL_COMMON_APPDATA: return nt6 ? allUsers : allUsers + u"\\Application Data";
    case CSIDL_WINDOWS: return winhost::WindowsFolder();
    case CSIDL_SYSTEM: return winhost::WindowsFolder() + u"\\system32";
    case CSIDL_SYSTEMX86: return winhost::WindowsFolder() + (s.x64 ? u"\\SysWOW64" : u"\\system32");
    case CSIDL_PROGRAM_FILES: return programFiles;
    case CSIDL_PROGRAM_FILESX86: return programFiles32;
    case CSIDL_PROGRAM_FILES_COMMON: return programFiles + u"\\Common Files";
    case CSIDL_PROFILE: return profile;
    default: return {};
  }
}

}  // namespace

HRESULT WINAPI SHGetFolderPathW(HWND, int folder, HANDLE, DWORD flags, LPWSTR path) {
  if (!path || flags > SHGFP_TYPE_DEFAULT) return E_INVALIDARG;
  const std::u16string found = FolderPath(folder & 0xFF);
  if (found.empty()) return E_INVALIDARG;
  if (folder & CSIDL_FLAG_CREATE) {
    const int created = SHCreateDirectoryExW(nullptr, found.c_str(), nullptr);
    if (created != ERROR_SUCCESS && created != ERROR_ALREADY_EXISTS) return E_FAIL;
  }
  std::memcpy(path, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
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
