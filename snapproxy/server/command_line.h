// What the command line asks the server process to do.
#pragma once

#include <windows.h>

namespace corvale {

enum class ServerAction { Run, Register, Unregister };

// Looks at each '-' or '/' in turn and compares everything after it, ignoring case and up to the end of
// the line, with "UnregServer" and then "RegServer"; so the switch must end the line. Anything else,
// such as COM's /Automation, runs the server.
ServerAction ScanCommandLine(const WCHAR *commandLine);

}  // namespace corvale
