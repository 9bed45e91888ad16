// The simulated machine's side of the stand-ins: its journal, and services as its registry and its
// net.exe know them.
#include <winhost/machine.h>

#include <unistd.h>

#include "services.h"

namespace payload {

namespace {

String ServiceKey(View name) { return String(WSTR("SYSTEM\\CurrentControlSet\\Services\\")) + String(name); }

// Runs a line of the machine and waits for it; its exit code, or the creation error.
DWORD RunAndWait(String line) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    return GetLastError();
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

}  // namespace

void Journal(std::string_view program, View text) {
  winhost::Journal("payload", std::string(program) + " " + utf16::ToUtf8(text));
}

DWORD RegisterService(const Service& s) {
  std::vector<Value> values = {Number(WSTR("Type"), s.type), Number(WSTR("Start"), s.start),
                               Number(WSTR("ErrorControl"), s.errorControl), Expand(WSTR("ImagePath"), s.image),
                               Text(WSTR("DisplayName"), s.display)};
  if (!s.group.empty()) values.push_back(Text(WSTR("Group"), s.group));
  if (s.type != kKernelDriver) values.push_back(Text(WSTR("ObjectName"), WSTR("LocalSystem")));
  return static_cast<DWORD>(SetValues(HKEY_LOCAL_MACHINE, ServiceKey(s.name), values));
}

DWORD RemoveService(View name) {
  if (!KeyExists(HKEY_LOCAL_MACHINE, ServiceKey(name))) return ERROR_SERVICE_DOES_NOT_EXIST;
  return static_cast<DWORD>(DeleteTree(HKEY_LOCAL_MACHINE, ServiceKey(name)));
}

DWORD StartNamedService(View name) { return RunAndWait(String(WSTR("net.exe start ")) + String(name)); }
DWORD StopNamedService(View name) { return RunAndWait(String(WSTR("net.exe stop ")) + String(name)); }

int RunAsService(View) { RunUntilEnded(); }

void RunUntilEnded() {
  for (;;) pause();
}

}  // namespace payload
