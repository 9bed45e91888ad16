#pragma once
// Starting a program of the machine from the winhost tool, with the environment the machine gives
// its programs, and waiting for it.
#include <windows.h>

#include <string>

#include "run_program.h"

namespace winhost::tool {

// Runs a command line (CreateProcessW rules) in the current folder with the machine's environment,
// as a 64-bit program when force64, and waits for its end. SIGINT, SIGTERM and SIGHUP sent to the
// tool meanwhile are passed on to the program and to the programs it started, as a console passes
// Ctrl+C and its closing on to every program attached to it; once the program has ended, the tool
// ends by the same signal.
winsupport::Ending RunMachineProgram(const std::u16string& applicationName, const std::u16string& commandLine,
                                     bool force64);

}  // namespace winhost::tool
