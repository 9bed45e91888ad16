#pragma once
// The environment that the machine gives its programs, built from its registry the way Windows builds
// a logon environment:
//   1. SystemRoot, SystemDrive, ProgramFiles, CommonProgramFiles (for a 32-bit program on an x64
//      machine the "(x86)" folders, with ProgramW6432 and CommonProgramW6432 beside them; the x64
//      machine's ProgramFiles(x86) and CommonProgramFiles(x86) for every program), ALLUSERSPROFILE
//      (and ProgramData, PUBLIC from version 6), USERPROFILE and COMPUTERNAME, from the keys that
//      `winhost create` writes (SOFTWARE\Microsoft\Windows\CurrentVersion, ...\Windows NT\CurrentVersion
//      and its ProfileList, SYSTEM\CurrentControlSet\Control\ComputerName);
//   2. the system variables: HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment
//      (Path, TEMP, TMP, windir, ComSpec, PROCESSOR_ARCHITECTURE, ...);
//   3. the logon variables: HKCU\Volatile Environment (USERNAME, APPDATA, HOMEDRIVE, ...);
//   4. the user variables: HKCU\Environment (TEMP, TMP); a user Path is appended to the system one.
// REG_EXPAND_SZ values are expanded with the variables defined before them. A 32-bit program on an
// x64 machine sees PROCESSOR_ARCHITECTURE=x86 and PROCESSOR_ARCHITEW6432=AMD64.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace winhost {

// Name and value, UTF-8, sorted by name ignoring case (the order of a Windows environment block).
using Environment = std::vector<std::pair<std::string, std::string>>;

// The environment of a 64-bit or a 32-bit program of the process's machine; empty outside a machine.
Environment MachineEnvironment(bool program64);

// `text` with every %NAME% of a variable in `env` replaced by its value (names ignoring case); other
// %...% stay as they are, as ExpandEnvironmentStrings leaves them.
std::string ExpandVariables(const Environment& env, std::string_view text);

}  // namespace winhost
