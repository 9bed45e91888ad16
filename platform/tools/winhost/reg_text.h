#pragma once
// Registry keys, types and data as the winhost tool reads and prints them (like reg.exe): key names
// with their root (HKLM\SOFTWARE\..., HKEY_CURRENT_USER\...), type names (REG_SZ, ...), and data
// as text: strings as they are, REG_MULTI_SZ items separated by \0, numbers as 0x..., bytes as hex.
#include <windows.h>

#include <string>
#include <vector>

namespace winhost::tool {

struct KeyName {
  HKEY root;
  std::string rootName;  // HKEY_LOCAL_MACHINE, ...
  std::u16string path;   // below the root, without leading or trailing backslashes
  std::string Text() const;  // rootName\path
};

// Throws UsageError for an unknown root.
KeyName ParseKeyName(const std::string& text);

std::string TypeName(DWORD type);
// Throws UsageError for an unknown type name.
DWORD ParseType(const std::string& name);

// The bytes that `text` stands for as a value of `type`; throws UsageError when it does not fit.
std::vector<BYTE> ParseData(DWORD type, const std::string& text);
std::string FormatData(DWORD type, const std::vector<BYTE>& data);

}  // namespace winhost::tool
