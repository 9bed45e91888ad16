#pragma once
// Services as the stand-ins register, control and run them. On Windows these are the service control
// manager's calls; the simulated machine has no service control manager, so there the service's key
// under HKLM\SYSTEM\CurrentControlSet\Services is written as the manager writes it, and services are
// started, stopped and run through the machine's service routines (winhost/services.h).
#include "payload.h"

namespace payload {

// Service types as the registry stores them.
constexpr DWORD kOwnProcess = 0x10;
constexpr DWORD kKernelDriver = 1;

struct Service {
  String name;
  String display;
  String image;       // ImagePath: a program's quoted path, or a driver's path below the Windows folder
  DWORD type;         // kOwnProcess or kKernelDriver
  DWORD start;        // 0 boot, 1 system, 2 automatic, 3 on demand, 4 disabled
  DWORD errorControl; // 1: errors are logged and the start goes on
  String group;       // load-order group, may be empty
};

// Creates the service, or sets the configuration of the one that exists. 0 or a Windows error.
DWORD RegisterService(const Service& service);
// Deletes the service; 1060 (ERROR_SERVICE_DOES_NOT_EXIST) when there is none.
DWORD RemoveService(View name);
// Starts or stops the service; 0 or a Windows error.
DWORD StartNamedService(View name);
DWORD StopNamedService(View name);

// Runs the program as the service `name` until it is stopped, journalling "service running" once it
// runs and "service stopped" when a stop request ended it; returns the exit code: 0, or 1063
// (ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) when the program was not started as that service.
int RunAsService(std::string_view program, View name);
// Runs until the process is ended from outside (a program with a window of its own).
[[noreturn]] void RunUntilEnded();

}  // namespace payload
