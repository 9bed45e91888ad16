// winhost run: runs a program inside a machine.
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/paths.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "machine_process.h"
#include "utf16.h"

namespace winhost::tool {
namespace {

const char kHelp[] =
    "usage: winhost run DIR [--64] [--cd WINDOWS-FOLDER] -- PROGRAM [ARGS...]\n"
    "\n"
    "Runs PROGRAM inside the machine in DIR and exits with its exit code. PROGRAM is a program of the\n"
    "machine (a Windows path, or a name found in the Windows search order: System32, the Windows\n"
    "folder, PATH) or a host executable (an absolute POSIX path). It gets the machine's environment, the\n"
    "host's display (DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, XAUTHORITY, QT_QPA_PLATFORM, where set), and\n"
    "the command line made of PROGRAM and ARGS joined by blanks: a word with a blank or tab and no\n"
    "quotation mark is put in quotation marks, a word with quotation marks is taken as written (so\n"
    "'echo a >> \"C:\\log.txt\"' reaches cmd as it stands).\n"
    "\n"
    "  --64                 run PROGRAM as a 64-bit program (x64 machines only); otherwise its mark and\n"
    "                       its folder decide, as CreateProcessW decides\n"
    "  --cd WINDOWS-FOLDER  the program's current folder (default C:\\)\n"
    "\n"
    "An exit code above 255 is printed and the tool exits with 255.\n";

std::u16string CommandLine(const std::vector<std::string>& words) {
  std::u16string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += u' ';
    const bool quote = word.empty() || (word.find_first_of(" \t") != std::string::npos && word.find('"') == std::string::npos);
    line += quote ? u"\"" + utf16::FromUtf8(word) + u"\"" : utf16::FromUtf8(word);
  }
  return line;
}

int Run(const Args& given) {
  Args args = given;
  std::vector<std::string> program;
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it == "--") {
      program.assign(it + 1, args.end());
      args.erase(it, args.end());
      break;
    }
  }
  const bool force64 = TakeFlag(args, "--64");
  std::string folder = "C:\\";
  TakeOption(args, "--cd", &folder);
  RejectUnknownOptions(args);
  if (args.size() != 1) throw UsageError{args.empty() ? "DIR is missing" : "too many arguments before --"};
  if (program.empty()) throw UsageError{"PROGRAM is missing (it follows --)"};
  EnterMachine(args[0]);
  if (force64 && !Settings().x64) return Fail("run: --64 needs an x64 machine");

  std::string hostFolder;
  if (MapToHostPath(utf16::FromUtf8(folder), hostFolder) != ERROR_SUCCESS || chdir(hostFolder.c_str()) != 0) {
    return Fail("run: no folder " + folder + " in the machine");
  }
  // A host executable is named as it stands; a program of the machine is found as CreateProcessW finds it.
  const std::u16string application = program[0].starts_with("/") ? utf16::FromUtf8(program[0]) : std::u16string();
  DWORD error = 0;
  const long code = RunMachineProgram(application, CommandLine(program), force64, &error);
  if (code < 0) return Fail("run: cannot start " + program[0] + " (Windows error " + std::to_string(error) + ")");
  if (code > 255) {
    std::fprintf(stderr, "winhost: %s exited with %ld\n", program[0].c_str(), code);
    return 255;
  }
  return static_cast<int>(code);
}

}  // namespace

const Verb kRun = {"run", "run a program inside a machine", kHelp, Run};

}  // namespace winhost::tool
