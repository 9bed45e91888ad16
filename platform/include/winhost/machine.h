#pragma once
// The simulated Windows machine that a process of the host layer belongs to: a root folder named by
// the environment variable WINHOST_ROOT. Layout of a machine:
//   machine.conf   the marker and the settings, "key = value" lines (see MachineSettings)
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

// machine.conf names its folder a machine with this line, the layout version of the folder, before
// the settings; a folder without it is no machine, and nothing is made in it.
inline constexpr char kMachineMarker[] = "winhost_machine = 1";

// What a folder's machine.conf says.
enum class MachineState {
  Machine,     // the marker and every setting, each valid
  NotMachine,  // no machine.conf, or one without the marker
  Damaged,     // the marker, but a setting missing, unknown or wrong
};

// Reads and checks ROOT/machine.conf; for anything but a machine *problem says what is wrong.
MachineState ReadSettings(const std::string& root, MachineSettings* settings, std::string* problem);

// Writes ROOT/machine.conf, marker included (replacing it whole, never leaving half a file).
bool WriteSettings(const std::string& root, const MachineSettings& settings);

// The machine's root folder: WINHOST_ROOT when it names a machine. Empty when the process runs outside
// any machine, also when WINHOST_ROOT names a folder that is no machine or a damaged one: such a
// process works as one outside any machine (and says so once on its standard error).
const std::string& MachineRoot();

// The settings of the process's machine (defaults outside a machine). Read once per process.
const MachineSettings& Settings();

// True when this process runs as a 64-bit program (environment variable WINHOST_64BIT=1, set by
// whoever starts it); every other program of the machine is a 32-bit program.
bool Is64BitProcess();

// True when the process is a 32-bit program on a 64-bit machine, the case in which WOW64 applies.
bool IsWow64Process();

// A program may run on a clock faster than the host's: with WINHOST_CLOCK_SPEED=N (set by `winhost run
// --clock-speed N`, and passed on to every program it starts) Sleep waits 1/N of the time asked. Tests
// pair it with the emulated drives' clock, so that waits of minutes for a busy drive take moments.
inline constexpr char kClockSpeedVariable[] = "WINHOST_CLOCK_SPEED";
// The process's clock speed: 1 when the variable is unset or not a positive number. Read once.
double ClockSpeed();

// Appends one event to the machine's journal: "<pid>\t<event>\t<details>". Does nothing outside a machine.
void Journal(std::string_view event, std::string_view details);

struct JournalEntry {
  long pid = 0;
  std::string event;
  std::string details;
};
std::vector<JournalEntry> ReadJournal(const std::string& root);

}  // namespace winhost
