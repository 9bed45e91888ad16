// regsvr32 [/s] [/u] [/i] DLL: records the registration (or with /u the unregistration) of the
// library in the machine's journal. A library that is not there fails as LoadLibrary would (3).
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/paths.h>

#include <string>

#include "program_support.h"
#include "utf16.h"

namespace {

constexpr int kBadArguments = 1;
constexpr int kLoadFailed = 3;

}  // namespace

int main() {
  bool silent = false, unregister = false;
  std::u16string library;
  for (const std::u16string& arg : programs::Arguments()) {
    if (arg.size() >= 2 && (arg[0] == u'/' || arg[0] == u'-')) {
      const char16_t s = utf16::ToUpper(arg[1]);
      if (s == u'S') silent = true;
      if (s == u'U') unregister = true;
    } else if (library.empty()) {
      library = arg;
    }
  }
  if (library.empty()) {
    if (!silent) programs::WriteError(u"To register a module, you must provide a binary name.\r\n");
    return kBadArguments;
  }
  // The library is looked for where LoadLibrary looks: the current folder, then the system folder.
  std::u16string path;
  for (const std::u16string& candidate : {library, u"C:\\Windows\\System32\\" + library}) {
    std::u16string full;
    const DWORD attributes = winhost::FullWindowsPath(candidate, full) == ERROR_SUCCESS
                                 ? GetFileAttributesW(full.c_str())
                                 : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      path = full;
      break;
    }
    if (library.find_first_of(u"\\/:") != std::u16string::npos) break;  // a path is not searched
  }
  if (path.empty()) {
    if (!silent) {
      programs::WriteError(u"The module \"" + library +
                           u"\" failed to load.\r\n\r\nMake sure the binary is stored at the specified path or debug "
                           u"it to check for problems with the binary or dependent .DLL files.\r\n\r\nThe specified "
                           u"module could not be found.\r\n");
    }
    return kLoadFailed;
  }
  winhost::Journal(unregister ? "regsvr32-unregister" : "regsvr32-register", utf16::ToUtf8(path));
  if (!silent) {
    programs::WriteOut(std::u16string(unregister ? u"DllUnregisterServer" : u"DllRegisterServer") + u" in " + path +
                       u" succeeded.\r\n");
  }
  return 0;
}
