#pragma once
// Starting a program of the machine. CreateProcessW, winhost::CreateProcess64 and the service manager
// (services.cpp) share one routine; the options say what a service start adds to a plain one.
#include <windows.h>

#include <string>
#include <vector>

namespace winhost {

struct ProcessOptions {
  bool force64 = false;  // a 64-bit program whatever its mark says (winhost run --64)
  // A service: its environment is the machine's own for the program's bitness plus `variables`, it
  // gets a session of its own and no standard handles (DETACHED_PROCESS), and it has no parent in
  // the process table (the service manager is not a process of the machine).
  bool service = false;
  std::vector<std::string> variables;  // "NAME=value"
};

BOOL StartMachineProcess(LPCWSTR applicationName, LPWSTR commandLine, BOOL inheritHandles, DWORD creationFlags,
                         LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                         LPPROCESS_INFORMATION info, const ProcessOptions& options);

}  // namespace winhost
