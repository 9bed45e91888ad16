#include "run_program.h"

#ifndef _WIN32
#include <winhost/processes.h>
#endif

namespace winsupport {

Ending RunAndWait(utf16::String commandLine, const Launch& launch) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const DWORD flags = launch.environment ? CREATE_UNICODE_ENVIRONMENT : 0;
  BOOL created = FALSE;
#ifndef _WIN32
  if (launch.force64) {
    created = winhost::CreateProcess64(launch.application, commandLine.data(), launch.environment, &startup, &process);
  } else
#endif
  {
    created = CreateProcessW(launch.application, commandLine.data(), nullptr, nullptr, launch.inheritHandles, flags,
                             launch.environment, launch.folder, &startup, &process);
  }
  Ending ending;
  if (!created) {
    ending.error = GetLastError();
    return ending;
  }
  ending.started = true;
  if (launch.started) launch.started(process);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &ending.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ending;
}

}  // namespace winsupport
