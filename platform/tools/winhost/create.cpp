// winhost create: makes a fresh machine, whole or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <winhost/leftovers.h>
#include <winhost/locales.h>
#include <winhost/machine.h>
#include <winhost/registry.h>
#include <winhost/windows_releases.h>

#include "cli.h"
#include "machine_layout.h"
#include "system_programs.h"

namespace winhost::tool {
namespace {

namespace fs = std::filesystem;

const char kHelp[] =
    "usage: winhost create DIR [--version MAJOR.MINOR] [--arch x64|x86] [--locale NAME]\n"
    "                          [--no-shutdown-privilege]\n"
    "\n"
    "Makes a fresh machine in DIR (a new or empty folder): its settings (machine.conf), drive C: with\n"
    "the Windows folders of that version, and the base registry. The machine is made in a folder\n"
    "beside DIR and renamed to DIR when it is complete, so a failure leaves DIR as it was.\n"
    "\n"
    "  --version V               Windows version: 5.0, 5.1, 5.2, 6.0, 6.1 (default), 6.2, 6.3, 10.0\n"
    "  --arch A                  x64 (default) or x86; 5.0 and 5.1 are x86 only\n"
    "  --locale NAME             the user's locale, e.g. de-AT (default en-US)\n"
    "  --no-shutdown-privilege   the user's account lacks the privilege to shut the machine down\n";

MachineSettings ParseSettings(const Arguments& args) {
  MachineSettings settings;
  if (const auto value = args.Value("--version")) {
    int major = 0, minor = 0;
    char rest = 0;
    if (std::sscanf(value->c_str(), "%d.%d%c", &major, &minor, &rest) != 2 || !FindRelease(major, minor)) {
      throw UsageError{"unknown Windows version '" + *value + "' (known: " + KnownVersions() + ")"};
    }
    settings.versionMajor = major;
    settings.versionMinor = minor;
  }
  if (const auto value = args.Value("--arch")) {
    if (*value != "x64" && *value != "x86") throw UsageError{"--arch takes x64 or x86, not '" + *value + "'"};
    settings.x64 = *value == "x64";
  }
  if (const auto value = args.Value("--locale")) {
    const KnownLocale* locale = FindLocale(*value);
    if (!locale) throw UsageError{"unknown locale '" + *value + "' (known: " + KnownLocaleNames() + ")"};
    settings.locale = locale->name;
  }
  if (args.Flag("--no-shutdown-privilege")) settings.shutdownPrivilege = false;
  if (settings.x64 && !FindRelease(settings.versionMajor, settings.versionMinor)->hasX64) {
    throw UsageError{"Windows " + std::to_string(settings.versionMajor) + "." + std::to_string(settings.versionMinor) +
                     " has no x64 edition"};
  }
  return settings;
}

// Makes the whole machine in `root`, an empty folder; false with a message on failure.
bool Build(const fs::path& root, const MachineSettings& settings, std::string* failure) {
  std::error_code error;
  for (const char* sub : {"drives/c", "run"}) {
    if (!fs::create_directories(root / sub, error) && error) {
      *failure = "cannot make " + (root / sub).string() + ": " + error.message();
      return false;
    }
  }
  if (!WriteSettings(root.string(), settings)) {
    *failure = "cannot write " + (root / "machine.conf").string();
    return false;
  }
  if (!CreateRegistry((root / "registry.db").string(), failure)) return false;
  try {
    EnterMachine(root.string());
  } catch (const Failure& e) {
    *failure = e.message;
    return false;
  } catch (const UsageError& e) {
    *failure = e.message;
    return false;
  }
  const bool made = WriteBaseRegistry(settings, *FindRelease(settings.versionMajor, settings.versionMinor), failure) &&
                    MakeFolders(settings, failure) && PlaceSystemPrograms(settings, failure);
  // The database's journal goes into it before the folder is renamed.
  CloseRegistry();
  return made;
}

// Builds the machine in a new folder beside `dir` and renames that to `dir`; the failure, or empty.
std::string BuildBeside(const fs::path& dir, const MachineSettings& settings) {
  const std::string prefix = "." + dir.filename().string() + ".creating-";
  // A create that was killed (SIGKILL cannot be caught) left its folder behind.
  for (const std::string& leftover : RemoveDeadWork(dir.parent_path().string(), prefix, true))
    std::fprintf(stderr, "create: removed %s, left by a create that was stopped before it finished\n",
                 leftover.c_str());
  std::string pattern = (dir.parent_path() / (prefix + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return "cannot make a folder beside " + dir.string() + ": " + std::strerror(errno);
  const fs::path building = pattern;
  // Held until this create ends, so that a later one knows it from a leftover.
  const int held = open(building.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (held >= 0) HoldWork(held);
  struct Release {
    int fd;
    ~Release() {
      if (fd >= 0) close(fd);
    }
  } release{held};
  std::string failure;
  if (Build(building, settings, &failure)) {
    // mkdtemp made the folder for its owner alone; a machine folder is made as any other folder.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(building.c_str(), 0777 & ~mask);
    if (std::rename(building.c_str(), dir.c_str()) == 0) return {};
    failure = "cannot rename it to " + dir.string() + ": " + std::strerror(errno);
  }
  std::error_code error;
  fs::remove_all(building, error);
  return failure;
}

int Create(const Args& given) {
  const Arguments args(given, {{"--version", true}, {"--arch", true}, {"--locale", true}, {"--no-shutdown-privilege"}});
  const MachineSettings settings = ParseSettings(args);
  if (args.AllWords().size() != 1) throw UsageError{args.AllWords().empty() ? "DIR is missing" : "too many arguments"};
  std::error_code error;
  fs::path dir = fs::absolute(args.AllWords()[0], error).lexically_normal();
  if (dir.filename().empty()) dir = dir.parent_path();  // "m/" names m
  const std::string shown = args.AllWords()[0];

  if (fs::exists(fs::symlink_status(dir, error)) && !(fs::is_directory(dir, error) && fs::is_empty(dir, error))) {
    return Fail("create: " + shown + " exists and is not an empty folder");
  }
  // Folders on the way that are missing are made, and removed again when the machine cannot be.
  std::vector<fs::path> madeParents;
  for (fs::path p = dir.parent_path(); !fs::exists(p, error) && p != p.parent_path(); p = p.parent_path()) {
    madeParents.insert(madeParents.begin(), p);
  }
  std::string failure;
  for (const fs::path& p : madeParents) {
    if (failure.empty() && !fs::create_directory(p, error) && error) {
      failure = "cannot make " + p.string() + ": " + error.message();
    }
  }
  if (failure.empty()) failure = BuildBeside(dir, settings);
  if (!failure.empty()) {
    for (auto p = madeParents.rbegin(); p != madeParents.rend(); ++p) fs::remove(*p, error);
    return Fail("create: " + failure + "; nothing was made");
  }
  const WindowsRelease& release = *FindRelease(settings.versionMajor, settings.versionMinor);
  std::printf("made a machine in %s: %s (%d.%d), %s, locale %s%s\n", shown.c_str(), release.productName,
              settings.versionMajor, settings.versionMinor, settings.x64 ? "x64" : "x86", settings.locale.c_str(),
              settings.shutdownPrivilege ? "" : ", without the shutdown privilege");
  return kOk;
}

}  // namespace

const Verb kCreate = {"create", "make a fresh machine", kHelp, Create};

}  // namespace winhost::tool
