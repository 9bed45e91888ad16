#pragma once
// Registration files (.reg) as regedit imports them: "REGEDIT4" files in an 8-bit code page and
// "Windows Registry Editor Version 5.00" files in UTF-16LE. The whole file is read into a list of
// operations first, so that a malformed file is refused before anything is written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };

struct Operation {
  enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind = CreateKey;
  Root root = Root::LocalMachine;
  std::u16string key;            // below the root, components separated by one backslash
  std::u16string name;           // the value's name; empty for the default value (@)
  uint32_t type = 0;             // REG_SZ, REG_DWORD, ... for SetValue
  std::vector<uint8_t> data;     // the value's bytes as the registry stores them
};

struct ParseResult {
  bool ok = false;
  std::vector<Operation> operations;
  size_t errorLine = 0;          // 1-based line of the first fault
  std::string error;             // what is wrong there
};

// Reads a whole file. 8-bit text is taken as Windows-1252.
ParseResult Parse(std::string_view fileBytes);

}  // namespace reg
