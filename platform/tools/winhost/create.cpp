// winhost create: makes a fresh machine.
#include <cstdio>
#include <filesystem>

#include <winhost/machine.h>
#include <winhost/windows_releases.h>

#include "cli.h"
#include "machine_layout.h"
#include "system_programs.h"

namespace winhost::tool {
namespace {

const char kHelp[] =
    "usage: winhost create DIR [--version MAJOR.MINOR] [--arch x64|x86] [--locale NAME]\n"
    "                          [--no-shutdown-privilege]\n"
    "\n"
    "Makes a fresh machine in DIR (a new or empty folder): its settings (machine.conf), drive C: with\n"
    "the Windows folders of that version, and the base registry.\n"
    "\n"
    "  --version V               Windows version: 5.0, 5.1, 5.2, 6.0, 6.1 (default), 6.2, 6.3, 10.0\n"
    "  --arch A                  x64 (default) or x86; 5.0 and 5.1 are x86 only\n"
    "  --locale NAME             the user's locale, e.g. de-AT (default en-US)\n"
    "  --no-shutdown-privilege   the user's account lacks the privilege to shut the machine down\n";

MachineSettings ParseSettings(Args& args) {
  MachineSettings settings;
  std::string value;
  if (TakeOption(args, "--version", &value)) {
    int major = 0, minor = 0;
    char rest = 0;
    if (std::sscanf(value.c_str(), "%d.%d%c", &major, &minor, &rest) != 2 || !FindRelease(major, minor)) {
      throw UsageError{"unknown Windows version '" + value + "' (known: " + KnownVersions() + ")"};
    }
    settings.versionMajor = major;
    settings.versionMinor = minor;
  }
  if (TakeOption(args, "--arch", &value)) {
    if (value != "x64" && value != "x86") throw UsageError{"--arch takes x64 or x86, not '" + value + "'"};
    settings.x64 = value == "x64";
  }
  if (TakeOption(args, "--locale", &value)) {
    if (value.empty() || value.find_first_of(" \t\r\n=") != std::string::npos) {
      throw UsageError{"'" + value + "' is not a locale name"};
    }
    settings.locale = value;
  }
  if (TakeFlag(args, "--no-shutdown-privilege")) settings.shutdownPrivilege = false;
  if (settings.x64 && !FindRelease(settings.versionMajor, settings.versionMinor)->hasX64) {
    throw UsageError{"Windows " + std::to_string(settings.versionMajor) + "." + std::to_string(settings.versionMinor) +
                     " has no x64 edition"};
  }
  return settings;
}

int Create(const Args& given) {
  Args args = given;
  const MachineSettings settings = ParseSettings(args);
  RejectUnknownOptions(args);
  if (args.size() != 1) throw UsageError{args.empty() ? "DIR is missing" : "too many arguments"};
  const std::filesystem::path dir = args[0];

  std::error_code error;
  if (std::filesystem::exists(dir, error) && !std::filesystem::is_empty(dir, error)) {
    return Fail("create: " + dir.string() + " is not empty");
  }
  for (const char* sub : {"drives/c", "run"}) {
    if (!std::filesystem::create_directories(dir / sub, error) && error) {
      return Fail("create: cannot make " + (dir / sub).string() + ": " + error.message());
    }
  }
  if (!WriteSettings(dir.string(), settings)) return Fail("create: cannot write " + (dir / "machine.conf").string());
  EnterMachine(dir.string());

  std::string failure;
  if (!WriteBaseRegistry(settings, *FindRelease(settings.versionMajor, settings.versionMinor), &failure) ||
      !MakeFolders(settings, &failure) || !PlaceSystemPrograms(settings, &failure)) {
    return Fail("create: " + failure);
  }
  return kOk;
}

}  // namespace

const Verb kCreate = {"create", "make a fresh machine", kHelp, Create};

}  // namespace winhost::tool
