// winhost restart: what Windows does with a machine as it starts again.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <winhost/confinement.h>
#include <winhost/machine.h>
#include <winhost/paths.h>

#include "boot_services.h"
#include "cli.h"
#include "error_text.h"
#include "run_once.h"
#include "utf16.h"

namespace winhost::tool {
namespace {

const char kHelp[] =
    "usage: winhost restart DIR\n"
    "\n"
    "Restarts the machine in DIR as Windows starts: the file renames and deletions that programs\n"
    "scheduled for the restart (PendingFileRenameOperations under HKLM\\SYSTEM\\CurrentControlSet\\\n"
    "Control\\Session Manager) are carried out in the order they were recorded and the list is\n"
    "cleared. A target marked with ! replaces an existing file; an empty target deletes the source\n"
    "(a file, or a folder when it is empty). Then the services and drivers with automatic start (Start\n"
    "0, 1 or 2 under HKLM\\SYSTEM\\CurrentControlSet\\Services) run, and no other: a service whose file\n"
    "is missing does not start. Then each RunOnce command (HKLM\\SOFTWARE\\Microsoft\\Windows\\\n"
    "CurrentVersion\\RunOnce, both views) runs once and its value is deleted. Prints a line per\n"
    "operation; exits with 1 when one of them failed (the others are carried out all the same, as\n"
    "Windows does).\n"
    "\n"
    "What the machine stored acts only inside its drives: a rename or deletion of a path outside them\n"
    "(a host path, or one that leads out through a symbolic link) is refused, and the commands and\n"
    "the programs they start can neither start a program outside the drives nor reach a path outside\n"
    "them.\n";

const WCHAR kSessionManager[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const WCHAR kPendingRenames[] = u"PendingFileRenameOperations";

std::u16string WithoutPrefix(std::u16string path) {
  if (path.rfind(u"\\??\\", 0) == 0) path.erase(0, 4);
  return path;
}

std::string Text(const std::u16string& path) { return utf16::ToUtf8(path); }

// The recorded strings: source and target of each operation, in order.
std::vector<std::u16string> PendingOperations(HKEY key) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, kPendingRenames, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ) {
    return {};
  }
  std::vector<WCHAR> data(size / sizeof(WCHAR) + 1, 0);
  if (RegQueryValueExW(key, kPendingRenames, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::vector<std::u16string> strings;
  std::u16string current;
  for (size_t i = 0; i < size / sizeof(WCHAR); ++i) {
    if (data[i]) {
      current.push_back(data[i]);
    } else {
      strings.push_back(current);
      current.clear();
    }
  }
  // A pair needs its source; the empty strings that close the list start none.
  while (!strings.empty() && strings.back().empty() && strings.size() % 2) strings.pop_back();
  return strings;
}

// What a machine stored acts only inside its drives (the process is confined, see Restart).
bool InsideDrives(const std::u16string& path) {
  std::string host;
  return MapToHostPath(path, host) != ERROR_ACCESS_DENIED;
}

// Deletes a file, or a folder that is empty.
bool Delete(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return RemoveDirectoryW(path.c_str());
  }
  return DeleteFileW(path.c_str());
}

// The session manager's work: every scheduled rename and deletion, then the list is gone.
bool CarryOutPendingRenames() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return true;
  }
  const std::vector<std::u16string> strings = PendingOperations(key);
  bool allDone = true;
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    const std::u16string source = WithoutPrefix(strings[i]);
    std::u16string target = strings[i + 1];
    const bool replace = !target.empty() && target[0] == u'!';
    target = WithoutPrefix(replace ? target.substr(1) : target);
    if (source.empty()) continue;
    const bool deletion = target.empty();
    const std::string what = deletion ? Text(source) : Text(source) + " -> " + Text(target);
    if (!InsideDrives(source) || (!deletion && !InsideDrives(target))) {
      std::fprintf(stderr, "winhost restart: refused to %s %s: it leads outside the machine's drives\n",
                   deletion ? "delete" : "move", what.c_str());
      allDone = false;
      continue;
    }
    const bool done = deletion ? Delete(source)
                               : MoveFileExW(source.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (done) {
      std::printf("%s %s\n", deletion ? "deleted" : "moved", what.c_str());
    } else {
      std::fprintf(stderr, "winhost restart: cannot %s %s: %s\n", deletion ? "delete" : "move", what.c_str(),
                   winsupport::ErrorText(GetLastError()).c_str());
      allDone = false;
    }
  }
  RegDeleteValueW(key, kPendingRenames);
  RegCloseKey(key);
  return allDone;
}

// What happens as the machine starts, in Windows' order.
struct BootStep {
  bool (*run)();  // false when something of the step failed
};

const BootStep kBootSteps[] = {
    {CarryOutPendingRenames},
    // The drivers and the services start from the files the renames put in place.
    {StartAutomaticServices},
    // Windows runs the RunOnce commands after the renames, at logon.
    {RunRunOnceCommands},
};

int Restart(const Args& given) {
  const Args args = Arguments(given, {}).AllWords();
  if (args.size() != 1) throw UsageError{args.empty() ? "DIR is missing" : "too many arguments"};
  EnterMachine(args[0]);
  // A machine folder may come from anywhere: what it stored for the restart (renames, commands, and
  // the programs those start) acts only inside its drives.
  Confine();
  Journal("restart", "");
  bool allDone = true;
  for (const BootStep& step : kBootSteps) allDone = step.run() && allDone;
  return allDone ? kOk : kFailed;
}

}  // namespace

const Verb kRestart = {"restart", "restart a machine: carry out what waits for the restart", kHelp, Restart};

}  // namespace winhost::tool
