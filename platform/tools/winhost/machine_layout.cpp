#include "machine_layout.h"

#include <windows.h>

#include <filesystem>
#include <vector>

#include <winhost/machine_environment.h>
#include <winhost/paths.h>
#include <winhost/registry.h>

#include "utf16.h"

namespace winhost::tool {
namespace {

using utf16::String;

struct Facts {
  bool nt6;   // version 6 or later: Users and ProgramData instead of Documents and Settings
  bool x64;
  String systemRoot;   // the release's Windows folder
  String profiles;     // the profiles folder, with %SystemDrive%
  String userProfile;  // the user's profile, expanded
};

Facts FactsOf(const MachineSettings& settings, const WindowsRelease& release) {
  Facts f;
  f.nt6 = release.major >= 6;
  f.x64 = settings.x64;
  f.systemRoot = release.windowsFolder;
  f.profiles = f.nt6 ? u"%SystemDrive%\\Users" : u"%SystemDrive%\\Documents and Settings";
  f.userProfile = String(f.nt6 ? u"C:\\Users\\" : u"C:\\Documents and Settings\\") + kUserName;
  return f;
}

// Writes keys and values, remembering the first failure.
class Writer {
 public:
  void Key(HKEY root, const String& path, REGSAM view = KEY_WOW64_64KEY) {
    HKEY key = Create(root, path, view);
    if (key) RegCloseKey(key);
  }
  void Sz(HKEY root, const String& path, const char16_t* name, const String& value, REGSAM view = KEY_WOW64_64KEY) {
    SetString(root, path, name, REG_SZ, value, view);
  }
  void ExpandSz(HKEY root, const String& path, const char16_t* name, const String& value,
                REGSAM view = KEY_WOW64_64KEY) {
    SetString(root, path, name, REG_EXPAND_SZ, value, view);
  }
  void Dword(HKEY root, const String& path, const char16_t* name, DWORD value, REGSAM view = KEY_WOW64_64KEY) {
    Set(root, path, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value, view);
  }

  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  HKEY Create(HKEY root, const String& path, REGSAM view) {
    if (failed()) return nullptr;
    HKEY key = nullptr;
    const LONG rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | view,
                                    nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) failure_ = "cannot create key " + utf16::ToUtf8(path) + " (error " + std::to_string(rc) + ")";
    return rc == ERROR_SUCCESS ? key : nullptr;
  }
  void SetString(HKEY root, const String& path, const char16_t* name, DWORD type, const String& value, REGSAM view) {
    Set(root, path, name, type, reinterpret_cast<const BYTE*>(value.c_str()),
        static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)), view);
  }
  void Set(HKEY root, const String& path, const char16_t* name, DWORD type, const BYTE* data, DWORD size,
           REGSAM view) {
    HKEY key = Create(root, path, view);
    if (!key) return;
    const LONG rc = RegSetValueExW(key, name, 0, type, data, size);
    if (rc != ERROR_SUCCESS) {
      failure_ = "cannot set " + utf16::ToUtf8(path) + "\\" + utf16::ToUtf8(name) + " (error " + std::to_string(rc) + ")";
    }
    RegCloseKey(key);
  }

  std::string failure_;
};

const String kCurrentVersion = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const String kNtCurrentVersion = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const String kUserShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const String kSessionManager = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";

String Utf16(std::string_view text) { return utf16::FromUtf8(text); }

// The keys below HKLM\SOFTWARE that each view of the registry has on its own.
void WriteSoftwareView(Writer& w, const Facts& f, const WindowsRelease& release, REGSAM view) {
  const bool view32 = f.x64 && view == KEY_WOW64_32KEY;
  const String programFiles = view32 ? u"C:\\Program Files (x86)" : u"C:\\Program Files";
  w.Sz(HKEY_LOCAL_MACHINE, kCurrentVersion, u"ProgramFilesDir", programFiles, view);
  w.Sz(HKEY_LOCAL_MACHINE, kCurrentVersion, u"CommonFilesDir", programFiles + u"\\Common Files", view);
  if (f.x64) {
    w.Sz(HKEY_LOCAL_MACHINE, kCurrentVersion, u"ProgramFilesDir (x86)", u"C:\\Program Files (x86)", view);
    w.Sz(HKEY_LOCAL_MACHINE, kCurrentVersion, u"CommonFilesDir (x86)", u"C:\\Program Files (x86)\\Common Files", view);
    w.Sz(HKEY_LOCAL_MACHINE, kCurrentVersion, u"ProgramW6432Dir", u"C:\\Program Files", view);
    w.Sz(HKEY_LOCAL_MACHINE, kCurrentVersion, u"CommonW6432Dir", u"C:\\Program Files\\Common Files", view);
  }
  for (const char16_t* sub : {u"\\Uninstall", u"\\Run", u"\\RunOnce"}) w.Key(HKEY_LOCAL_MACHINE, kCurrentVersion + sub, view);

  const String common = f.nt6 ? u"%ProgramData%" : u"%ALLUSERSPROFILE%";
  const String startMenu = f.nt6 ? u"%ProgramData%\\Microsoft\\Windows\\Start Menu" : u"%ALLUSERSPROFILE%\\Start Menu";
  const String publicFolder = f.nt6 ? u"%PUBLIC%" : u"%ALLUSERSPROFILE%";
  const String folders = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  w.ExpandSz(HKEY_LOCAL_MACHINE, folders, u"Common AppData", f.nt6 ? common : common + u"\\Application Data", view);
  w.ExpandSz(HKEY_LOCAL_MACHINE, folders, u"Common Desktop", publicFolder + u"\\Desktop", view);
  w.ExpandSz(HKEY_LOCAL_MACHINE, folders, u"Common Documents", publicFolder + u"\\Documents", view);
  w.ExpandSz(HKEY_LOCAL_MACHINE, folders, u"Common Start Menu", startMenu, view);
  w.ExpandSz(HKEY_LOCAL_MACHINE, folders, u"Common Programs", startMenu + u"\\Programs", view);
  w.ExpandSz(HKEY_LOCAL_MACHINE, folders, u"Common Startup", startMenu + u"\\Programs\\Startup", view);

  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"CurrentVersion", Utf16(release.currentVersion), view);
  const String build = Utf16(std::to_string(release.build));
  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"CurrentBuildNumber", build, view);
  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"CurrentBuild", build, view);
  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"ProductName", Utf16(release.productName), view);
  if (release.servicePack) {
    w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"CSDVersion",
         Utf16("Service Pack " + std::to_string(release.servicePack)), view);
  }
  if (release.major >= 10) {
    w.Dword(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"CurrentMajorVersionNumber", static_cast<DWORD>(release.major), view);
    w.Dword(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"CurrentMinorVersionNumber", static_cast<DWORD>(release.minor), view);
  }
  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"CurrentType", u"Multiprocessor Free", view);
  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"SystemRoot", f.systemRoot, view);
  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"PathName", f.systemRoot, view);
  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"RegisteredOwner", kUserName, view);
  w.Sz(HKEY_LOCAL_MACHINE, kNtCurrentVersion, u"RegisteredOrganization", u"", view);
}

// Keys that both views share (or that lie outside HKLM\SOFTWARE).
void WriteSharedKeys(Writer& w, const Facts& f, const MachineSettings& settings) {
  const String profileList = kNtCurrentVersion + u"\\ProfileList";
  w.ExpandSz(HKEY_LOCAL_MACHINE, profileList, u"ProfilesDirectory", f.profiles);
  if (f.nt6) {
    w.ExpandSz(HKEY_LOCAL_MACHINE, profileList, u"ProgramData", u"%SystemDrive%\\ProgramData");
    w.ExpandSz(HKEY_LOCAL_MACHINE, profileList, u"Public", u"%SystemDrive%\\Users\\Public");
    w.ExpandSz(HKEY_LOCAL_MACHINE, profileList, u"Default", u"%SystemDrive%\\Users\\Default");
  } else {
    w.Sz(HKEY_LOCAL_MACHINE, profileList, u"AllUsersProfile", u"All Users");
    w.Sz(HKEY_LOCAL_MACHINE, profileList, u"DefaultUserProfile", u"Default User");
  }
  w.ExpandSz(HKEY_LOCAL_MACHINE, profileList + u"\\" + kUserSid, u"ProfileImagePath",
             f.profiles + u"\\" + kUserName);
  w.Key(HKEY_LOCAL_MACHINE, kCurrentVersion + u"\\App Paths");

  for (const char16_t* sub : {u"CLSID", u"Interface", u"TypeLib", u"AppID"}) {
    w.Key(HKEY_CLASSES_ROOT, sub);
  }
  if (f.x64) {
    for (const char16_t* sub : {u"CLSID", u"Interface"}) w.Key(HKEY_CLASSES_ROOT, sub, KEY_WOW64_32KEY);
  }

  w.Key(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services");
  w.Sz(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", u"ComputerName",
       kComputerName);
  const String env = kSessionManager + u"\\Environment";
  w.ExpandSz(HKEY_LOCAL_MACHINE, env, u"ComSpec", u"%SystemRoot%\\system32\\cmd.exe");
  w.Sz(HKEY_LOCAL_MACHINE, env, u"NUMBER_OF_PROCESSORS", u"2");
  w.Sz(HKEY_LOCAL_MACHINE, env, u"OS", u"Windows_NT");
  w.ExpandSz(HKEY_LOCAL_MACHINE, env, u"Path", u"%SystemRoot%\\system32;%SystemRoot%;%SystemRoot%\\System32\\Wbem");
  w.Sz(HKEY_LOCAL_MACHINE, env, u"PATHEXT",
       String(u".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH") + (f.nt6 ? u";.MSC" : u""));
  w.Sz(HKEY_LOCAL_MACHINE, env, u"PROCESSOR_ARCHITECTURE", f.x64 ? u"AMD64" : u"x86");
  w.ExpandSz(HKEY_LOCAL_MACHINE, env, u"TEMP", u"%SystemRoot%\\TEMP");
  w.ExpandSz(HKEY_LOCAL_MACHINE, env, u"TMP", u"%SystemRoot%\\TEMP");
  w.Sz(HKEY_LOCAL_MACHINE, env, u"USERNAME", u"SYSTEM");
  w.ExpandSz(HKEY_LOCAL_MACHINE, env, u"windir", u"%SystemRoot%");

  // The user's hive.
  const String temp = f.nt6 ? u"%USERPROFILE%\\AppData\\Local\\Temp" : u"%USERPROFILE%\\Local Settings\\Temp";
  w.ExpandSz(HKEY_CURRENT_USER, u"Environment", u"TEMP", temp);
  w.ExpandSz(HKEY_CURRENT_USER, u"Environment", u"TMP", temp);
  const String appData = f.userProfile + (f.nt6 ? u"\\AppData\\Roaming" : u"\\Application Data");
  const String localAppData = f.userProfile + (f.nt6 ? u"\\AppData\\Local" : u"\\Local Settings\\Application Data");
  w.Sz(HKEY_CURRENT_USER, u"Volatile Environment", u"APPDATA", appData);
  if (f.nt6) w.Sz(HKEY_CURRENT_USER, u"Volatile Environment", u"LOCALAPPDATA", localAppData);
  w.Sz(HKEY_CURRENT_USER, u"Volatile Environment", u"HOMEDRIVE", u"C:");
  w.Sz(HKEY_CURRENT_USER, u"Volatile Environment", u"HOMEPATH", f.userProfile.substr(2));
  w.Sz(HKEY_CURRENT_USER, u"Volatile Environment", u"LOGONSERVER", String(u"\\\\") + kComputerName);
  w.Sz(HKEY_CURRENT_USER, u"Volatile Environment", u"USERDOMAIN", kComputerName);
  w.Sz(HKEY_CURRENT_USER, u"Volatile Environment", u"USERNAME", kUserName);

  const String startMenu = f.nt6 ? u"%APPDATA%\\Microsoft\\Windows\\Start Menu" : u"%USERPROFILE%\\Start Menu";
  w.ExpandSz(HKEY_CURRENT_USER, kUserShellFolders, u"AppData", f.nt6 ? u"%USERPROFILE%\\AppData\\Roaming"
                                                                      : u"%USERPROFILE%\\Application Data");
  w.ExpandSz(HKEY_CURRENT_USER, kUserShellFolders, u"Local AppData",
             f.nt6 ? u"%USERPROFILE%\\AppData\\Local" : u"%USERPROFILE%\\Local Settings\\Application Data");
  w.ExpandSz(HKEY_CURRENT_USER, kUserShellFolders, u"Desktop", u"%USERPROFILE%\\Desktop");
  w.ExpandSz(HKEY_CURRENT_USER, kUserShellFolders, u"Personal",
             f.nt6 ? u"%USERPROFILE%\\Documents" : u"%USERPROFILE%\\My Documents");
  w.ExpandSz(HKEY_CURRENT_USER, kUserShellFolders, u"Start Menu", startMenu);
  w.ExpandSz(HKEY_CURRENT_USER, kUserShellFolders, u"Programs", startMenu + u"\\Programs");
  w.ExpandSz(HKEY_CURRENT_USER, kUserShellFolders, u"Startup", startMenu + u"\\Programs\\Startup");
  if (f.nt6) {
    w.Sz(HKEY_CURRENT_USER, u"Control Panel\\International", u"LocaleName", utf16::FromUtf8(settings.locale));
  }
  w.Key(HKEY_USERS, u".DEFAULT\\Software");
}

// The expandable string values of a key, as Windows paths with the machine's variables expanded.
std::vector<std::string> FolderValues(HKEY root, const WCHAR* path, const Environment& env) {
  std::vector<std::string> folders;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return folders;
  WCHAR name[256];
  WCHAR data[1024];
  for (DWORD i = 0;; ++i) {
    DWORD chars = 256, type = 0, size = sizeof data - sizeof(WCHAR);
    const LONG rc = RegEnumValueW(key, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
    data[size / sizeof(WCHAR)] = 0;
    folders.push_back(ExpandVariables(env, utf16::ToUtf8(data)));
  }
  RegCloseKey(key);
  return folders;
}

}  // namespace

bool WriteBaseRegistry(const MachineSettings& settings, const WindowsRelease& release, std::string* error) {
  const Facts facts = FactsOf(settings, release);
  Writer w;
  WriteSoftwareView(w, facts, release, KEY_WOW64_64KEY);
  if (facts.x64) WriteSoftwareView(w, facts, release, KEY_WOW64_32KEY);
  WriteSharedKeys(w, facts, settings);
  if (w.failed()) *error = w.failure();
  return !w.failed();
}

bool MakeFolders(const MachineSettings& settings, std::string* error) {
  const Environment env = MachineEnvironment(true);
  std::vector<std::string> folders = {"%SystemRoot%\\System32\\drivers", "%SystemRoot%\\Temp", "%CommonProgramFiles%",
                                      "%TEMP%", "%USERPROFILE%"};
  if (settings.x64) {
    folders.insert(folders.end(), {"%SystemRoot%\\SysWOW64", "%CommonProgramFiles(x86)%"});
  }
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const WCHAR* path = root == HKEY_LOCAL_MACHINE ? u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"
                                                   : kUserShellFolders.c_str();
    for (std::string& folder : FolderValues(root, path, env)) folders.push_back(std::move(folder));
  }
  for (const std::string& windowsPath : folders) {
    const std::string folder = ExpandVariables(env, windowsPath);
    std::string host;
    std::error_code failure;
    const bool mapped = folder.find('%') == std::string::npos &&
                        MapToHostPath(utf16::FromUtf8(folder), host) == ERROR_SUCCESS;
    if (mapped) std::filesystem::create_directories(host, failure);
    if (!mapped || failure) {
      *error = "cannot make the folder " + folder;
      return false;
    }
  }
  return true;
}

}  // namespace winhost::tool
