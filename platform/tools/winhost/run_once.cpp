#include "run_once.h"

#include <windows.h>
#include <winhost/machine.h>
#include <winhost/paths.h>
#include <winhost/system_folders.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "error_text.h"
#include "machine_process.h"
#include "utf16.h"

namespace winhost::tool {
namespace {

const WCHAR kRunOnce[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The string values of the key, in the key's order: name and command.
std::vector<std::pair<std::u16string, std::u16string>> Commands(HKEY key) {
  std::vector<std::pair<std::u16string, std::u16string>> commands;
  for (DWORD i = 0;; ++i) {
    WCHAR name[16384];
    DWORD nameSize = 16384, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    std::u16string data(size / sizeof(WCHAR) + 1, u'\0');
    DWORD got = size;
    nameSize = 16384;
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) !=
        ERROR_SUCCESS) {
      continue;
    }
    data.resize(utf16::Length(data.c_str()));
    commands.emplace_back(std::u16string(name, nameSize), data);
  }
  return commands;
}

bool RunView(REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunOnce, 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS) return true;
  bool allStarted = true;
  for (const auto& [name, command] : Commands(key)) {
    const bool deleteAfter = !name.empty() && name[0] == u'!';
    if (!deleteAfter) RegDeleteValueW(key, name.c_str());
    const winsupport::Ending ending = RunMachineProgram(u"", command, false);
    const std::string text = utf16::ToUtf8(name) + ": " + utf16::ToUtf8(command);
    if (!ending.started) {
      std::printf("runonce %s: cannot start: %s%s\n", text.c_str(), winsupport::ErrorText(ending.error).c_str(),
                  ending.error == ERROR_ACCESS_DENIED ? " (its program must lie inside the machine's drives)" : "");
      Journal("runonce-failed", text);
      allStarted = false;
    } else {
      std::printf("runonce %s: exit code %lu\n", text.c_str(), static_cast<unsigned long>(ending.exitCode));
      Journal("runonce", text);
    }
    if (deleteAfter) RegDeleteValueW(key, name.c_str());
  }
  RegCloseKey(key);
  return allStarted;
}

}  // namespace

bool RunRunOnceCommands() {
  // The commands run in the Windows folder, as they do when the shell starts them at logon.
  std::string windows;
  if (MapToHostPath(WindowsFolder(), windows) == ERROR_SUCCESS && chdir(windows.c_str()) != 0) return false;
  bool allStarted = RunView(KEY_WOW64_64KEY);
  if (Settings().x64) allStarted = RunView(KEY_WOW64_32KEY) && allStarted;
  return allStarted;
}

}  // namespace winhost::tool
