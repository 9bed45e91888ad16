#pragma once
// The simulated Windows machine that a process of the host layer belongs to: a root folder named by
// the environment variable WINHOST_ROOT. Layout of a machine:
//   machine.conf   settings, "key = value" lines (see MachineSettings)
//   drives/<x>/    drive X: (lower-case letter)
//   registry.db    the registry
//   journal.log    what happened outside files and registry, one event a line
//   run/           runtime state of the machine (process table, running services)
#include <string>
#include <string_view>
#include <vector>

namespace winhost {

struct MachineSettings {
  int versionMajor = 6;       // version = 6.1
  int versionMinor = 1;
  bool x64 = true;            // arch = x64 | x86
  std::string locale = "en-US";   // locale = de-AT
  bool shutdownPrivilege = true;  // shutdown_privilege = yes | no
};

// The machine's root folder, or empty when the process runs outside any machine.
const std::string& MachineRoot();

// The settings of the process's machine (defaults outside a machine). Read once per process.
const MachineSettings& Settings();

MachineSettings ReadSettings(const std::string& root);
bool WriteSettings(const std::string& root, const MachineSettings& settings);

// True when this process runs as a 64-bit program (environment variable WINHOST_64BIT=1, set by
// whoever starts it); every other program of the machine is a 32-bit program.
bool Is64BitProcess();

// True when the process is a 32-bit program on a 64-bit machine, the case in which WOW64 applies.
bool IsWow64Process();

// Appends one event to the machine's journal: "<pid>\t<event>\t<details>". Does nothing outside a machine.
void Journal(std::string_view event, std::string_view details);

struct JournalEntry {
  long pid = 0;
  std::string event;
  std::string details;
};
std::vector<JournalEntry> ReadJournal(const std::string& root);

}  // namespace winhost
