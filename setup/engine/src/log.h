#pragma once
// The installation log and the process-wide buffers that commands are composed in.
#include <windows.h>

#include "wtext.h"

#include <string>

#include "wbuf.h"

// The log of the current run (WorkDir\installLog.txt); every logging routine appends to it.
extern WCHAR LogPath[MAX_BUF];
// The shared buffer in which the wrappers, the component steps and MOVE_FILE compose their lines.
extern WCHAR CommandLine[MAX_BUF];

// Appends Text as one line to File through the command processor. Text reaches the file literally;
// a command line ending in the tail ' >> "<File>" 2>>&1' is written without that tail.
void EchoToFile(LPCWSTR Text, LPCWSTR File);

// The command that EchoToFile runs for Text (exposed for its tests).
std::basic_string<WCHAR> EchoCommand(LPCWSTR Text, LPCWSTR File);
