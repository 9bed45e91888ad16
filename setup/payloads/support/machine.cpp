// The simulated machine's side of the stand-ins: its journal, and services as its registry and its
// service routines know them.
#include <winhost/machine.h>
#include <winhost/services.h>

#include <unistd.h>

#include "services.h"

namespace payload {

namespace {

String ServiceKey(View name) { return String(WSTR("SYSTEM\\CurrentControlSet\\Services\\")) + String(name); }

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

DWORD StartNamedService(View name) {
  return winhost::StartMachineService(name);
}
DWORD StopNamedService(View name) {
  return winhost::StopMachineService(name);
}

int RunAsService(std::string_view program, View name) {
  if (const DWORD error = winhost::ConnectService(name)) {
    return Fail(program, WSTR("cannot connect as the service ") + String(name), error);
  }
  Journal(program, WSTR("service running"));
  winhost::ReportServiceRunning();
  // When the machine itself is gone there is no journal left to write to.
  if (winhost::WaitForServiceControl() == winhost::ServiceControl::Stop) Journal(program, WSTR("service stopped"));
  return 0;
}

void RunUntilEnded() {
  for (;;) pause();
}

}  // namespace payload
