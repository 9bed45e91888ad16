// winhost run: runs a program inside a machine.
#include <windows.h>
#include <winhost/cmdline.h>
#include <winhost/confinement.h>
#include <winhost/machine.h>
#include <winhost/paths.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "error_text.h"
#include "machine_process.h"
#include "utf16.h"

namespace winhost::tool {
namespace {

const char kHelp[] =
    "usage: winhost run DIR [--64] [--cd WINDOWS-FOLDER] [--clock-speed N] -- PROGRAM [ARGS...]\n"
    "\n"
    "Runs PROGRAM inside the machine in DIR and exits with its exit code. PROGRAM is a program of the\n"
    "machine (a Windows path, or a name found in the Windows search order: System32, the Windows\n"
    "folder, PATH) or a host executable (an absolute POSIX path). It gets the machine's environment, the\n"
    "host's display (DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, XAUTHORITY, QT_QPA_PLATFORM, where set), and\n"
    "a command line made of PROGRAM and ARGS, each quoted as Windows programs split their command\n"
    "lines, so that the program receives every argument exactly as given. Everything after -- is\n"
    "passed on as it stands, -h and --help included.\n"
    "\n"
    "Outside the machine's drives the program and the programs it starts reach only the host paths\n"
    "named after -- (files and folders and what lies below them; for a host PROGRAM, its folder), those\n"
    "listed in WINHOST_HOST_PATHS (':'-separated) and the folder for temporary files (TMPDIR, else\n"
    "/tmp): a path the machine's registry or files hold reaches nothing else of the host.\n"
    "\n"
    "  --64                 run PROGRAM as a 64-bit program (x64 machines only); otherwise its mark and\n"
    "                       its folder decide, as CreateProcessW decides\n"
    "  --cd WINDOWS-FOLDER  the program's current folder (default C:\\)\n"
    "  --clock-speed N      the program and the programs it starts run on a clock N times faster than\n"
    "                       real time: Sleep waits 1/N of the time asked (as the emulated drives'\n"
    "                       --clock-speed shortens their long operations)\n"
    "\n"
    "An exit code above 255 is printed and the tool exits with 255. SIGINT, SIGTERM and SIGHUP are\n"
    "passed on to the program and the programs it started, as a console passes on Ctrl+C and its\n"
    "closing; the tool then ends by the same signal.\n";

// The host paths on the program's command line: the folder of a host program, and the words that
// name a host file or folder, or one to be made in a host folder. With those the person gave the
// variable, and the host's folder for temporary files as the person's TMPDIR names it (/tmp without
// one), where Linux programs such as udfimage make their scratch files, all the program may reach
// outside the machine's drives (confinement.h); a switch such as /q names nothing and is left out.
std::string HostPathsNamed(const std::vector<std::string>& words) {
  const char* temporary = std::getenv("TMPDIR");
  std::string list = temporary && temporary[0] == '/' ? temporary : "/tmp";
  if (const char* given = std::getenv(kHostPathsVariable)) list += std::string(":") + given;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!word.starts_with("/") || word.find(':') != std::string::npos) continue;
    std::filesystem::path path = std::filesystem::path(word).lexically_normal();
    // A host program's folder, where it finds the programs it starts first, as on Windows.
    if (i == 0 && path.has_parent_path() && path.parent_path() != "/") path = path.parent_path();
    std::error_code error;
    const std::filesystem::path parent = path.parent_path();
    if (!std::filesystem::exists(path, error) && (parent == "/" || !std::filesystem::is_directory(parent, error)))
      continue;
    list += ":" + path.string();
  }
  return list;
}

int Run(const Args& given) {
  const Arguments args(given, {{"--64"}, {"--cd", true}, {"--clock-speed", true}});
  if (args.words().size() != 1)
    throw UsageError{args.words().empty() ? "DIR is missing" : "too many arguments before --"};
  if (args.rest().empty()) throw UsageError{"PROGRAM is missing (it follows --)"};
  const bool force64 = args.Flag("--64");
  const std::string folder = args.Value("--cd").value_or("C:\\");
  if (const auto speed = args.Value("--clock-speed")) {
    char* end = nullptr;
    const double n = std::strtod(speed->c_str(), &end);
    if (speed->empty() || *end != '\0' || !(n > 0))
      throw UsageError{"--clock-speed takes a positive number, not '" + *speed + "'"};
    setenv(kClockSpeedVariable, speed->c_str(), 1);  // the program inherits it
  }
  std::vector<std::u16string> program;
  for (const std::string& word : args.rest()) program.push_back(WideArgument(word));
  setenv(kHostPathsVariable, HostPathsNamed(args.rest()).c_str(), 1);  // before anything maps a path

  EnterMachine(args.words()[0]);
  if (force64 && !Settings().x64) return Fail("run: --64 needs an x64 machine");
  std::string hostFolder;
  if (MapToHostPath(WideArgument(folder), hostFolder) != ERROR_SUCCESS || chdir(hostFolder.c_str()) != 0) {
    return Fail("run: no folder " + folder + " in the machine");
  }
  // A host executable is named as it stands; a program of the machine is found as CreateProcessW finds it.
  const std::u16string application = args.rest()[0].starts_with("/") ? program[0] : std::u16string();
  const winsupport::Ending ending = RunMachineProgram(application, JoinCommandLine(program), force64);
  if (!ending.started) return Fail("run: cannot start " + args.rest()[0] + ": " + winsupport::ErrorText(ending.error));
  if (ending.exitCode > 255) {
    std::fprintf(stderr, "winhost: %s exited with %lu\n", args.rest()[0].c_str(),
                 static_cast<unsigned long>(ending.exitCode));
    return 255;
  }
  return static_cast<int>(ending.exitCode);
}

}  // namespace

const Verb kRun = {"run", "run a program inside a machine", kHelp, Run};

}  // namespace winhost::tool
