#include "machine_process.h"

#include <winhost/machine_environment.h>
#include <winhost/processes.h>

#include <vector>

#include "utf16.h"

namespace winhost::tool {

long RunMachineProgram(const std::u16string& applicationName, const std::u16string& commandLine, bool force64,
                       DWORD* error) {
  // The machine's environment for a program of that kind (CreateProcessW adds the machine itself).
  std::u16string block;
  for (const auto& [name, value] : MachineEnvironment(force64)) block += utf16::FromUtf8(name + "=" + value) + u'\0';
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
