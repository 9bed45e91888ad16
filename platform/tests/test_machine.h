#pragma once
// Test support: every test program of the file layer runs inside a fresh machine of its own (drives C:
// and D:), made before the first test and removed after the last.
#include <windows.h>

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

// How a test starts a program of the machine: hidden, with a UTF-16 environment and no inherited
// handles, as the engine starts them, unless the test asks for more.
struct StartOptions {
  const WCHAR* folder = nullptr;
  void* environment = nullptr;      // a UTF-16 block; null for this process's variables
  BOOL inheritHandles = FALSE;
  HANDLE standardOutput = nullptr;  // given with STARTF_USESTDHANDLES
};

// CreateProcessW of a command line; FALSE with the last error set when it cannot start.
BOOL StartLine(std::u16string line, PROCESS_INFORMATION* pi, const StartOptions& options = {});

// Runs a command line to its end: the exit code, or 1000 + the creation error.
DWORD RunLine(const std::u16string& line, const StartOptions& options = {});

// A UTF-16 copy of a narrow literal, for building paths.
inline utf16::String W(const std::string& s) { return utf16::FromUtf8(s); }

}  // namespace winhost::test
