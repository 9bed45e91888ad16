#pragma once
// Registration files (.reg) as regedit imports them: "REGEDIT4" files in an 8-bit code page and
// "Windows Registry Editor Version 5.00" files in UTF-16LE. A file is read a piece at a time and each
// operation handed on as soon as its line is read, so that memory stays bounded by the longest line;
// regedit applies them in one registry transaction, so that a malformed file changes nothing.
#include <cstdint>
#include <functional>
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

// Where a file's bytes come from: fills `buffer` with up to `size` bytes; 0 at the end.
using ByteSource = std::function<size_t(char* buffer, size_t size)>;
// What becomes of each operation as it is read: 0 to go on, else a status that ends the reading.
using OperationSink = std::function<uint32_t(const Operation&)>;

struct StreamResult {
  bool ok = false;           // every line read and every operation taken
  size_t errorLine = 0;      // for a malformed file: the 1-based line of the first fault
  std::string error;         // and what is wrong there
  uint32_t status = 0;       // the sink's status when it ended the reading
  std::u16string statusKey;  // and the key of the operation it ended at
};

// Reads a file from `source`, handing `sink` each operation in order. 8-bit text is taken as
// Windows-1252.
StreamResult ParseEach(const ByteSource& source, const OperationSink& sink);

// Reads a whole file held in memory into its operations.
ParseResult Parse(std::string_view fileBytes);

}  // namespace reg
