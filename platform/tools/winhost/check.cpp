// winhost check: tells whether a machine is sound.
#include <cstdio>
#include <filesystem>

#include <winhost/machine.h>
#include <winhost/registry.h>
#include <winhost/windows_releases.h>

#include "cli.h"
#include "machine_folder_check.h"

namespace winhost::tool {
namespace {

const char kHelp[] =
    "usage: winhost check DIR\n"
    "\n"
    "Checks the machine in DIR without changing it: its settings (machine.conf), its registry\n"
    "(registry.db: the file, its schema and SQLite's full integrity check), the folder itself (no\n"
    "symbolic links where the machine keeps its files, each file of the kind it must be, records of\n"
    "run/ naming only processes of this machine, drives naming only optical host drives) and its drive\n"
    "C:. Prints a line for each and exits with 0 when the machine is sound, 1 when it is damaged, 2 when\n"
    "DIR is no machine at all.\n";

int Check(const Args& given) {
  const Args args = Arguments(given, {}).AllWords();
  if (args.size() != 1) throw UsageError{args.empty() ? "DIR is missing" : "too many arguments"};
  const std::string& dir = args[0];
  MachineSettings settings;
  std::string problem;
  const MachineState state = ReadSettings(dir, &settings, &problem);
  if (state == MachineState::NotMachine) throw UsageError{"'" + dir + "' is not a machine: it " + problem};

  bool sound = true;
  if (state == MachineState::Damaged) {
    std::printf("machine.conf: damaged: %s\n", problem.c_str());
    sound = false;
  } else {
    std::printf("machine.conf: %s (%d.%d), %s, locale %s, shutdown privilege %s\n",
                FindRelease(settings.versionMajor, settings.versionMinor)->productName, settings.versionMajor,
                settings.versionMinor, settings.x64 ? "x64" : "x86", settings.locale.c_str(),
                settings.shutdownPrivilege ? "yes" : "no");
  }
  if (CheckRegistry(dir + "/registry.db", true, &problem)) {
    std::printf("registry.db: sound (SQLite's integrity check passed)\n");
  } else {
    std::printf("registry.db: damaged: %s\n", problem.c_str());
    sound = false;
  }
  const std::vector<std::string> problems = MachineFolderProblems(dir);
  for (const std::string& problem : problems) std::printf("machine folder: damaged: %s\n", problem.c_str());
  if (problems.empty()) std::printf("machine folder: no links, every file of its kind, every record its own\n");
  sound = sound && problems.empty();
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(dir + "/drives/c", error))) {
    std::printf("drive C: drives/c\n");
  } else {
    std::printf("drive C: damaged: drives/c is missing\n");
    sound = false;
  }
  std::printf("the machine in %s is %s\n", dir.c_str(), sound ? "sound" : "damaged");
  return sound ? kOk : kFailed;
}

}  // namespace

const Verb kCheck = {"check", "tell whether a machine is sound", kHelp, Check};

}  // namespace winhost::tool
