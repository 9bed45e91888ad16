// Prints what the host layer answers about the machine it runs in, one fact a line, for the
// system information test (which runs it in machines of several settings).
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <utility>

#include "utf16.h"

namespace {

void Print(const char* key, const std::string& value) { std::printf("%s=%s\n", key, value.c_str()); }

std::string Narrow(const WCHAR* text) { return utf16::ToUtf8(text); }

}  // namespace

int main() {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version));
  Print("version", std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) + "." +
                       std::to_string(version.dwBuildNumber) + " " + Narrow(version.szCSDVersion));

  SYSTEM_INFO info{}, native{};
  GetSystemInfo(&info);
  GetNativeSystemInfo(&native);
  Print("arch", std::to_string(info.wProcessorArchitecture) + " native " + std::to_string(native.wProcessorArchitecture));

  // The way the engine asks: kernel32's entry points by name, absent on versions without them.
  const HMODULE kernel32 = LoadLibraryW(u"kernel32.dll");
  using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto isWow64 = reinterpret_cast<IsWow64Fn>(reinterpret_cast<void*>(GetProcAddress(kernel32, "IsWow64Process")));
  BOOL wow64 = FALSE;
  Print("wow64", isWow64 ? (isWow64(GetCurrentProcess(), &wow64) ? std::to_string(wow64) : "failed") : "absent");
  Print("redirection", GetProcAddress(kernel32, "Wow64DisableWow64FsRedirection") ? "present" : "absent");
  FreeLibrary(kernel32);

  WCHAR language[16] = {}, country[16] = {};
  GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_SISO639LANGNAME, language, 16);
  GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_SISO3166CTRYNAME, country, 16);
  char lcid[16];
  std::snprintf(lcid, sizeof lcid, "%04x", static_cast<unsigned>(GetUserDefaultLCID()));
  Print("locale", std::string(lcid) + " " + Narrow(language) + "-" + Narrow(country));

  WCHAR folder[MAX_PATH] = {};
  Print("programs", SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK
                        ? Narrow(folder) : "failed");
  for (const auto& [key, id] : {std::pair{"appdata", CSIDL_APPDATA}, std::pair{"programfiles", CSIDL_PROGRAM_FILES},
                                 std::pair{"windows", CSIDL_WINDOWS}}) {
    Print(key, SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK ? Narrow(folder) : "failed");
  }

  // Enabling the shutdown privilege, as the engine does before it asks for a restart.
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token);
  TOKEN_PRIVILEGES tp{};
  tp.PrivilegeCount = 1;
  LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid);
  tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  const BOOL adjusted = AdjustTokenPrivileges(token, FALSE, &tp, sizeof tp, nullptr, nullptr);
  const DWORD adjustError = GetLastError();
  CloseHandle(token);
  const BOOL shutdown = InitiateSystemShutdownW(nullptr, nullptr, 0, TRUE, TRUE);
  Print("shutdown", std::to_string(adjusted) + " " + std::to_string(adjustError) + " " + std::to_string(shutdown) +
                        " " + std::to_string(shutdown ? 0 : GetLastError()));
  return 0;
}
