#pragma once
// The command runner and the small system commands built on it.
#include <windows.h>

#include "wtext.h"

class lProc {
public:
    // Runs CommandLine as it is (environment references are not expanded) as a process with no
    // inherited handles and window state ShowWindow, and waits up to Timeout. Returns the exit code (reported at site 41
    // when not 0), the creation error (site 33), or 0 when the exit code cannot be read.
    static unsigned Start(LPCWSTR CommandLine, DWORD Timeout = INFINITE, WORD ShowWindow = 0);
};

// Each echoes its command to the log and runs it with its output appended to the log.
void StopService(LPCWSTR Name);
void StartService(LPCWSTR Name);
void KillProcess(LPCWSTR ImageName);

// Removes a folder tree (or a file) if it exists; 0 when there was nothing to remove.
unsigned DeleteTree(LPCWSTR Path);
