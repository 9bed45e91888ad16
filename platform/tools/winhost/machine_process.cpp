#include "machine_process.h"

#include <winhost/machine_environment.h>
#include <winhost/processes.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "utf16.h"

namespace winhost::tool {
namespace {

// The host's display, so that a windowed program of the machine (the maintenance wizard) shows on the
// user's desktop; a Windows logon environment has no variables of these names. X clients find their
// authority file under HOME, which the machine's environment lacks, so it is named.
void AddHostDisplay(Environment& env) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XAUTHORITY", "QT_QPA_PLATFORM"}) {
    if (const char* value = std::getenv(name); value && *value) env.emplace_back(name, value);
  }
  const char* home = std::getenv("HOME");
  const char* authority = std::getenv("XAUTHORITY");
  if ((!authority || !*authority) && home && *home && std::getenv("DISPLAY")) {
    const std::filesystem::path file = std::filesystem::path(home) / ".Xauthority";
    if (std::filesystem::exists(file)) env.emplace_back("XAUTHORITY", file.string());
  }
  std::sort(env.begin(), env.end(), [](const auto& a, const auto& b) {
    return utf16::CompareIgnoreCase(utf16::FromUtf8(a.first), utf16::FromUtf8(b.first)) < 0;
  });
}

}  // namespace

long RunMachineProgram(const std::u16string& applicationName, const std::u16string& commandLine, bool force64,
                       DWORD* error) {
  // The machine's environment for a program of that kind (CreateProcessW adds the machine itself), and
  // the host's display.
  Environment env = MachineEnvironment(force64);
  AddHostDisplay(env);
  std::u16string block;
  for (const auto& [name, value] : env) block += utf16::FromUtf8(name + "=" + value) + u'\0';
  block += u'\0';

  std::u16string line = commandLine;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const LPCWSTR application = applicationName.empty() ? nullptr : applicationName.c_str();
  const BOOL started = force64 ? CreateProcess64(application, line.data(), block.data(), &si, &pi)
                               : CreateProcessW(application, line.data(), nullptr, nullptr, TRUE,
                                                CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &si, &pi);
  if (!started) {
    *error = GetLastError();
    return -1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<long>(code);
}

}  // namespace winhost::tool
