#pragma once
// Starting a program of the machine from the winhost tool, with the environment the machine gives
// its programs, and waiting for it.
#include <windows.h>

#include <string>

namespace winhost::tool {

// Runs a command line (CreateProcessW rules) in the current folder with the machine's environment,
// as a 64-bit program when force64; the program's exit code, or -1 with *error set when it could
// not be started.
long RunMachineProgram(const std::u16string& applicationName, const std::u16string& commandLine, bool force64,
                       DWORD* error);

}  // namespace winhost::tool
