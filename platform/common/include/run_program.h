#pragma once
// Starting a program with CreateProcessW and waiting for its end: what cmd does for a command that is
// not built in, what winhost does for `run` and for the commands of a restart, and what tests do.
#include <windows.h>

#include <functional>

#include "utf16.h"

namespace winsupport {

// How the program starts; everything not named is CreateProcessW's default (no inherited handles,
// this process's environment and current folder, a console program's standard handles).
struct Launch {
  const utf16::Unit* application = nullptr;  // null: the command line's first word names the program
  void* environment = nullptr;               // a UTF-16 block (CREATE_UNICODE_ENVIRONMENT), or null
  BOOL inheritHandles = FALSE;
  const utf16::Unit* folder = nullptr;
#ifndef _WIN32
  bool force64 = false;  // a simulated machine's x64 program, whatever its mark says (winhost run --64)
#endif
  // Called once the program runs, before the wait.
  std::function<void(const PROCESS_INFORMATION&)> started;
};

// A program run to its end: its exit code, or the Windows error that kept it from starting.
struct Ending {
  bool started = false;
  DWORD exitCode = 0;
  DWORD error = ERROR_SUCCESS;
};

Ending RunAndWait(utf16::String commandLine, const Launch& launch = {});

}  // namespace winsupport
