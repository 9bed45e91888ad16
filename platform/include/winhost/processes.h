#pragma once
// The machine's process table: <root>/run/processes/<pid>, one file per process started through
// CreateProcessW, holding "image<TAB>windows path<TAB>start time<TAB>parent pid". An entry counts
// only while a process with that pid and start time lives, so a reused pid is never mistaken for it.
#include <string>
#include <vector>

#include <sys/types.h>

#include "win32/base.h"
#include "win32/process.h"

namespace winhost {

struct ProcessEntry {
  pid_t pid = 0;
  pid_t parent = 0;
  std::string image;        // file name, e.g. "Marlowen.exe"
  std::string windowsPath;  // UTF-8
  std::string startTime;    // as ProcessStartTime gives it
};

// The living processes of the machine (stale entries are removed on the way). An entry counts only for
// a process that runs in this machine (its own environment names the machine), so an entry that a
// machine folder came with, naming a process of the host, is passed over.
std::vector<ProcessEntry> ListProcesses();

// `parent` is the process that started it, 0 for none of the machine (a service).
void AddProcessEntry(pid_t pid, const std::string& image, const std::string& windowsPath, pid_t parent);
void RemoveProcessEntry(pid_t pid);

// The start time of a living process (from /proc), or empty when none has that pid.
std::string ProcessStartTime(pid_t pid);

// Whether `pid` is a living process of this machine (or of the machine in `root`) that started at
// `startTime`: its own environment, which no machine folder can write, names the machine's root.
bool IsMachineProcess(pid_t pid, const std::string& startTime);
bool IsMachineProcess(pid_t pid, const std::string& startTime, const std::string& root);

// Sends `signal` to `pid` when it is such a process; false when it is not (or is gone).
bool SignalMachineProcess(pid_t pid, const std::string& startTime, int signal);

// CreateProcessW for a program that runs as a 64-bit program whatever its mark says (winhost run
// --64); fails with ERROR_BAD_EXE_FORMAT on an x86 machine. Handles are inherited, the environment
// block is UTF-16.
BOOL CreateProcess64(LPCWSTR applicationName, LPWSTR commandLine, LPVOID environment, LPSTARTUPINFOW startupInfo,
                     LPPROCESS_INFORMATION info);

}  // namespace winhost
