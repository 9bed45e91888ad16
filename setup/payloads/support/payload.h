#pragma once
// What the payload stand-ins share: their arguments, the journal line each writes, messages, and the
// registry and file operations they make on the machine. The same source builds on Windows and, against
// the host layer, as a program of the simulated machine.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "utf16.h"
#include "wtext.h"

namespace payload {

using utf16::String;
using utf16::View;

// The arguments without the program name, split by the Windows rules.
std::vector<String> Arguments();
bool Same(View a, View b);

// One line of what the program did to the machine. On Linux it goes to the machine's journal (event
// "payload"); on Windows to %SystemRoot%\payloads.log, as "payload<TAB>details".
void Journal(std::string_view program, View text);

// A message on standard error, ending the line; Fail also returns the exit code for a failure: the
// Windows error when there is one, else 1.
void Say(std::string_view program, View text);
int Fail(std::string_view program, View what, DWORD error);

// The running program's full path and its folder.
String ModulePath();
String ModuleFolder();
// An environment variable, empty when it is not set.
String Variable(const WCHAR* name);

// Registry operations in the program's own view (as a program that names no view works), HKEY_LOCAL_MACHINE
// unless another root is given. They return 0 or the Windows error.
struct Value {
  String name;  // empty: the key's default value
  DWORD type;
  String text;   // REG_SZ, REG_EXPAND_SZ
  DWORD number;  // REG_DWORD
};
LSTATUS SetValues(HKEY root, View key, const std::vector<Value>& values);
LSTATUS DeleteValue(HKEY root, View key, View name);
// Deletes a key with everything below it; a key that is not there is not an error.
LSTATUS DeleteTree(HKEY root, View key);
bool KeyExists(HKEY root, View key);

// Values of the table above.
Value Text(View name, View text);
Value Expand(View name, View text);
Value Number(View name, DWORD number);

// Writes a whole file; false with the last error set when it cannot.
bool WriteWholeFile(const String& path, std::string_view bytes);

}  // namespace payload
