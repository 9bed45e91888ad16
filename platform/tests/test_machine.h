#pragma once
// Test support: every test program of the file layer runs inside a fresh machine of its own (drives C:
// and D:), made before the first test and removed after the last.
#include <string>

#include "utf16.h"

namespace winhost::test {

// The machine's root folder.
const std::string& Root();

// Host path of a path below drive C:, e.g. HostC("Windows/System32").
std::string HostC(const std::string& relative);

// Writes a host file with the given content (creating it) and reads one back.
void WriteHostFile(const std::string& path, const std::string& content);
std::string ReadHostFile(const std::string& path);
bool HostExists(const std::string& path);

// A UTF-16 copy of a narrow literal, for building paths.
inline utf16::String W(const std::string& s) { return utf16::FromUtf8(s); }

}  // namespace winhost::test
