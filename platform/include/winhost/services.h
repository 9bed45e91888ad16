#pragma once
// Services of the machine, run as Windows' service control manager runs them. A service is a key
// under HKLM\SYSTEM\CurrentControlSet\Services (Type, Start, ImagePath, DisplayName).
//
// Starting a service runs the program of its ImagePath (REG_EXPAND_SZ, expanded with the machine's
// environment) as a hidden process of the machine: detached from any console, with the machine's
// environment for its bitness, current folder System32, entered in the process table (so taskkill
// sees it). The start waits until the program connects as the service and reports that it runs.
// Drivers (kernel and file-system drivers) are only marked running. An ImagePath acts only inside
// the machine: its program must be a full path on one of the machine's drives.
//
// The running state is <root>/run/services/<NAME> (upper case): "<pid>\t<start time>" of the
// service's process, or "driver". A service whose process has ended (taskkill, a crash) is stopped.
// A running service's process listens on <root>/run/service-control/<NAME> for control requests;
// stopping the service sends "stop" there and waits for the process to end.
//
// Starts and stops are journalled ("service-start NAME", "service-stop NAME") and serialised by
// <root>/run/services.lock. `net start`/`net stop` and `winhost restart` use these routines.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace winhost {

struct ServiceConfig {
  std::u16string name;       // as the key spells it
  std::u16string display;    // DisplayName, else the name
  std::u16string imagePath;  // as stored, unexpanded
  DWORD type = 0;            // 1 kernel driver, 2 file-system driver, 0x10 own process, 0x20 shared process
  DWORD start = 3;           // 0 boot, 1 system, 2 automatic, 3 on demand (also when absent), 4 disabled
};

// The configuration of a service; ERROR_SERVICE_DOES_NOT_EXIST when it has no key.
DWORD ReadServiceConfig(std::u16string_view name, ServiceConfig& config);

bool IsDriverService(const ServiceConfig& config);

// Whether a service runs; stale state (its process has ended) is removed on the way.
bool IsServiceRunning(std::u16string_view name);
// The names of the running services, upper case, sorted.
std::vector<std::u16string> RunningServices();

// Starts a service: 0, or ERROR_SERVICE_DOES_NOT_EXIST, ERROR_SERVICE_ALREADY_RUNNING,
// ERROR_SERVICE_DISABLED, ERROR_PATH_NOT_FOUND for an ImagePath that is not a full path on a drive of
// the machine, the error of starting the program (ERROR_FILE_NOT_FOUND, ERROR_BAD_EXE_FORMAT, ...),
// ERROR_PROCESS_ABORTED when the program ends before it reports running, ERROR_SERVICE_REQUEST_TIMEOUT
// when it does not report within 30 seconds (it is then ended).
DWORD StartMachineService(std::u16string_view name);

// Stops a service: asks its process to stop and waits until it has ended. 0, or
// ERROR_SERVICE_DOES_NOT_EXIST, ERROR_SERVICE_NOT_ACTIVE, ERROR_SERVICE_CANNOT_ACCEPT_CTRL when the
// process does not listen for requests, ERROR_SERVICE_REQUEST_TIMEOUT when it has not ended within
// 30 seconds.
DWORD StopMachineService(std::u16string_view name);

// The service side, for the program of a service.
enum class ServiceControl {
  Stop,      // a stop request (net stop)
  Shutdown,  // the machine is gone: its folder was removed
};

// Connects this program to the machine as the service `name`: 0, or
// ERROR_FAILED_SERVICE_CONTROLLER_CONNECT when the machine did not start it as that service (a
// service program started from a console, as on Windows).
DWORD ConnectService(std::u16string_view name);
// Reports the connected service running; its start waits for this.
void ReportServiceRunning();
// Waits for the next control request of the connected service.
ServiceControl WaitForServiceControl();

}  // namespace winhost
