// The Windows side of the stand-ins: a log file for the journal, and services through the service
// control manager.
#include "services.h"

#include <winsvc.h>

namespace payload {

namespace {

// Opens the service control manager and, when a name is given, that service.
class ServiceHandle {
 public:
  ServiceHandle(View name, DWORD access) {
    manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (manager_) service_ = OpenServiceW(manager_, String(name).c_str(), access);
    error_ = service_ ? 0 : GetLastError();
  }
  ~ServiceHandle() {
    if (service_) CloseServiceHandle(service_);
    if (manager_) CloseServiceHandle(manager_);
  }
  SC_HANDLE get() const { return service_; }
  DWORD error() const { return error_; }

 private:
  SC_HANDLE manager_ = nullptr;
  SC_HANDLE service_ = nullptr;
  DWORD error_ = 0;
};

SERVICE_STATUS_HANDLE status_handle = nullptr;
HANDLE stop_event = nullptr;
String service_name;
std::string_view service_program;

void Report(DWORD state) {
  SERVICE_STATUS status = {};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
  SetServiceStatus(status_handle, &status);
}

DWORD WINAPI Control(DWORD control, DWORD, LPVOID, LPVOID) {
  if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
    Report(SERVICE_STOP_PENDING);
    SetEvent(stop_event);
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, LPWSTR*) {
  status_handle = RegisterServiceCtrlHandlerExW(service_name.c_str(), Control, nullptr);
  if (!status_handle) return;
  Journal(service_program, WSTR("service running"));
  Report(SERVICE_RUNNING);
  WaitForSingleObject(stop_event, INFINITE);
  Journal(service_program, WSTR("service stopped"));
  Report(SERVICE_STOPPED);
}

}  // namespace

void Journal(std::string_view program, View text) {
  const String path = Variable(WSTR("SystemRoot")) + WSTR("\\payloads.log");
  const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string line = "payload\t" + std::string(program) + " " + utf16::ToUtf8(text) + "\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

DWORD RegisterService(const Service& s) {
  const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) return GetLastError();
  const WCHAR* group = s.group.empty() ? nullptr : s.group.c_str();
  SC_HANDLE service = CreateServiceW(manager, s.name.c_str(), s.display.c_str(), SERVICE_ALL_ACCESS, s.type, s.start,
                                     s.errorControl, s.image.c_str(), group, nullptr, nullptr, nullptr, nullptr);
  DWORD error = service ? 0 : GetLastError();
  if (error == ERROR_SERVICE_EXISTS) {
    service = OpenServiceW(manager, s.name.c_str(), SERVICE_ALL_ACCESS);
    error = service && ChangeServiceConfigW(service, s.type, s.start, s.errorControl, s.image.c_str(), group, nullptr,
                                            nullptr, nullptr, nullptr, s.display.c_str())
                ? 0
                : GetLastError();
  }
  if (service) CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return error;
}

DWORD RemoveService(View name) {
  ServiceHandle service(name, DELETE);
  if (!service.get()) return service.error();
  return DeleteService(service.get()) ? 0 : GetLastError();
}

DWORD StartNamedService(View name) {
  ServiceHandle service(name, SERVICE_START);
  if (!service.get()) return service.error();
  return StartServiceW(service.get(), 0, nullptr) ? 0 : GetLastError();
}

DWORD StopNamedService(View name) {
  ServiceHandle service(name, SERVICE_STOP);
  if (!service.get()) return service.error();
  SERVICE_STATUS status = {};
  return ControlService(service.get(), SERVICE_CONTROL_STOP, &status) ? 0 : GetLastError();
}

int RunAsService(std::string_view program, View name) {
  service_name = String(name);
  service_program = program;
  stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SERVICE_TABLE_ENTRYW table[] = {{service_name.data(), ServiceMain}, {nullptr, nullptr}};
  if (!StartServiceCtrlDispatcherW(table)) {
    return Fail(program, WSTR("cannot connect as the service ") + service_name, GetLastError());
  }
  return 0;
}

void RunUntilEnded() {
  for (;;) Sleep(INFINITE);
}

}  // namespace payload
