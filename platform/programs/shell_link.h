#pragma once
// Shell Link (.lnk) files as the shell writes them for a shortcut to a local file: the header, and
// link information naming the target by its local path (ANSI and Unicode).
#include <cstdint>
#include <string>
#include <vector>

namespace programs {

struct ShellLink {
  std::u16string target;            // C:\...\program.exe
  std::u16string arguments;
  std::u16string workingDirectory;
  std::u16string description;
  std::u16string iconLocation;
  int iconIndex = 0;
  uint32_t showCommand = 1;         // SW_SHOWNORMAL; 3 maximized, 7 minimized
};

std::vector<uint8_t> EncodeShellLink(const ShellLink& link);

}  // namespace programs
