#pragma once
// What the system programs share: their arguments, console text and file reading.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace programs {

// The arguments of the running program by the Windows rules, without the program name.
std::vector<std::u16string> Arguments();

// Console text as the programs write it: one byte per character, in the machine's 8-bit code page
// (Latin-1 here; characters beyond it become '?').
std::string ConsoleBytes(std::u16string_view text);
void WriteOut(std::u16string_view text);
void WriteError(std::u16string_view text);

// Reads a whole file named by a Windows path; false with the Windows error when it cannot.
bool ReadWholeFile(std::u16string_view windowsPath, std::string& bytes, DWORD& error);

bool SameText(std::u16string_view a, std::u16string_view b);

}  // namespace programs
