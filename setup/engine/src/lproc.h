#pragma once
// The command runner and the small system commands built on it.
#include <windows.h>

#include "wtext.h"

class lProc {
public:
    // What became of a command: the system's error when it could not be run, else the program's own
    // exit code. The two share numbers (2 is "file not found" and a program's "exit 2") and mean
    // different things, so they are kept apart.
    struct Result {
        bool Started = false;   // a process was created and waited for
        DWORD SystemError = 0;  // why no process ran; 0 when one did, or when nothing was to run
        DWORD ExitCode = 0;     // the program's exit code; 0 when it cannot be read

        bool Succeeded() const { return SystemError == 0 && ExitCode == 0; }
        static Result NotStarted(DWORD Error) { return {false, Error, 0}; }
        static Result Exited(DWORD Code) { return {true, 0, Code}; }
    };

    // Runs CommandLine as it is (environment references are not expanded) as a process with no
    // inherited handles and window state ShowWindow, and waits up to Timeout. A creation error is
    // reported at site 33, a non-zero exit code at site 41.
    static Result Start(LPCWSTR CommandLine, DWORD Timeout = INFINITE, WORD ShowWindow = 0);
};

// Each echoes its command to the log and runs it with its output appended to the log.
void StopService(LPCWSTR Name);
void StartService(LPCWSTR Name);
void KillProcess(LPCWSTR ImageName);

// Removes a folder tree (or a file) if it exists: the result of the removal's last command, or one that
// started nothing and succeeded when there was nothing to remove.
lProc::Result DeleteTree(LPCWSTR Path);
