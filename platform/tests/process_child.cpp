// A program of the machine for the process tests: "exit N" ends with code N; "report" writes what it
// was given (command line, bitness, a variable, its module name) into report.txt in its current
// folder; "sleep" waits until it is ended; "write HANDLE TEXT" writes TEXT to a handle it inherited
// (exit code 0, or the error); "print TEXT" writes TEXT to its standard output; "args ..." writes each
// argument after "args" on a line of its own; "service NAME" runs as the service NAME until it is
// stopped, journalling "test-service" lines.
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/services.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "utf16.h"

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "exit" && argc > 2) return std::atoi(argv[2]);
  if (verb == "write" && argc > 3) {
    const auto handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(argv[2], nullptr, 10)));
    DWORD written = 0;
    const BOOL ok = WriteFile(handle, argv[3], static_cast<DWORD>(std::strlen(argv[3])), &written, nullptr);
    return ok ? 0 : static_cast<int>(GetLastError());
  }
  if (verb == "print" && argc > 2) return std::fputs(argv[2], stdout) >= 0 ? 0 : 1;
  if (verb == "args") {
    for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
    return 0;
  }
  if (verb == "service" && argc > 2) {
    if (const DWORD error = winhost::ConnectService(utf16::FromUtf8(argv[2]))) return static_cast<int>(error);
    winhost::Journal("test-service", std::string(argv[2]) + " running");
    winhost::ReportServiceRunning();
    if (winhost::WaitForServiceControl() == winhost::ServiceControl::Stop)
      winhost::Journal("test-service", std::string(argv[2]) + " stopped");
    return 0;
  }
  if (verb == "sleep") {
    pause();
    return 0;
  }
  if (verb == "report") {
    WCHAR module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const char* foo = std::getenv("FOO");
    std::ofstream("report.txt") << "cmdline=" << utf16::ToUtf8(GetCommandLineW()) << "\n"
                                << "wow64=" << winhost::IsWow64Process() << "\n"
                                << "foo=" << (foo ? foo : "(none)") << "\n"
                                << "module=" << utf16::ToUtf8(module) << "\n";
    return 0;
  }
  return 100;
}
