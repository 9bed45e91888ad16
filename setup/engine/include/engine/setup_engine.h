#pragma once
// The setup engine's public interface, for the maintenance wizard and the console driver.
#include <windows.h>

#include "wtext.h"

#include "lsystem.h"
#include "registry.h"
#include "wbuf.h"

// Runs one command of the argument vector: element 0 a program name, element 1 the command (List,
// Help, Extract, Install, Uninstall), then NAME=VALUE options. Returns 0, -1, -2 or a Windows error code.
// One run at a time per process: it changes the current folder and uses process-wide buffers.
int RunSetupCommand(const WCHAR* const* Argv, int Argc);

// Writes the usage text to standard output; always 0.
int PrintHelp();
