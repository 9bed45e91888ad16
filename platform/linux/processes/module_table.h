#pragma once
// The modules a process of the host layer knows: its own program and the system libraries it loads.
#include <windows.h>

#include <string>

namespace winhost {

// The handle of the running program's own module (what GetModuleHandleW(NULL) returns).
HMODULE OwnModule();

// True for the program's own module: its handle, or null as the resource functions take it.
bool IsOwnModule(HMODULE module);

// Host path of the running program's executable.
const std::string& OwnExecutablePath();

}  // namespace winhost
