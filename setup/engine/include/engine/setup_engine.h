#pragma once
// The setup engine's entry, for the maintenance wizard and the console driver.
#include <windows.h>

#include "wtext.h"

#include "outcome.h"

// Runs one command of the argument vector: element 0 a program name, element 1 the command (List,
// Help, Extract, Install, Uninstall), then NAME=VALUE options. Returns 0, -1, -2 or a Windows error code.
// One run at a time per process: it changes the current folder while it runs.
int RunSetupCommand(const WCHAR* const* Argv, int Argc);

// The same, and Outcome tells what became of the run: done, a step failed (at which site, in which
// component), or the run was refused. Outcome.Result is the returned result.
int RunSetupCommand(const WCHAR* const* Argv, int Argc, RunOutcome& Outcome);

// Writes the usage text to standard output; always 0.
int PrintHelp();
