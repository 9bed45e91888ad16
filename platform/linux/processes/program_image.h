#pragma once
// What CreateProcessW needs to know of a program file before it starts it.
#include <windows.h>

#include <string>

namespace winhost {

struct ProgramImage {
  bool marked64Bit = false;  // carries the 64-bit mark (see cmake/WinhostPrograms.cmake)
};

// ERROR_SUCCESS for an ELF executable or a #! script, ERROR_BAD_EXE_FORMAT for anything else,
// ERROR_ACCESS_DENIED when it cannot be read.
DWORD InspectProgram(const std::string& hostPath, ProgramImage& image);

}  // namespace winhost
