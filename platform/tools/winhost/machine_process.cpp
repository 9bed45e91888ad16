#include "machine_process.h"

#include <signal.h>

#include <winhost/machine_environment.h>
#include <winhost/processes.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "utf16.h"

namespace winhost::tool {
namespace {

volatile sig_atomic_t received = 0;
volatile sig_atomic_t toPassOn = 0;

void Receive(int signal, siginfo_t* info, void*) {
  received = signal;
  // A terminal's Ctrl+C or hang-up reaches the whole foreground process group, the program too; only
  // a signal sent to the tool alone needs passing on.
  if (info->si_code != SI_KERNEL) toPassOn = signal;
}

constexpr int kForwarded[] = {SIGINT, SIGTERM, SIGHUP};

// The program and, through the machine's process table, every program it started, and theirs.
std::vector<pid_t> ProcessTree(pid_t root) {
  std::vector<pid_t> tree = {root};
  const std::vector<ProcessEntry> living = ListProcesses();
  for (size_t i = 0; i < tree.size(); ++i) {
    for (const ProcessEntry& e : living) {
      if (e.parent == tree[i]) tree.push_back(e.pid);
    }
  }
  return tree;
}

// Waits for the program, passing on a signal that arrives meanwhile.
void WaitPassingSignalsOn(const PROCESS_INFORMATION& program) {
  int passedOn = 0;
  while (WaitForSingleObject(program.hProcess, 50) == WAIT_TIMEOUT) {
    if (toPassOn && toPassOn != passedOn) {
      passedOn = toPassOn;
      for (pid_t pid : ProcessTree(static_cast<pid_t>(program.dwProcessId))) kill(pid, passedOn);
    }
  }
}

// The host's display, so that a windowed program of the machine (the maintenance wizard) shows on the
// user's desktop; a Windows logon environment has no variables of these names. X clients find their
// authority file under HOME, which the machine's environment lacks, so it is named.
void AddHostDisplay(Environment& env) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XAUTHORITY", "QT_QPA_PLATFORM"}) {
    if (const char* value = std::getenv(name); value && *value) env.emplace_back(name, value);
  }
  const char* home = std::getenv("HOME");
  const char* authority = std::getenv("XAUTHORITY");
  if ((!authority || !*authority) && home && *home && std::getenv("DISPLAY")) {
    const std::filesystem::path file = std::filesystem::path(home) / ".Xauthority";
    if (std::filesystem::exists(file)) env.emplace_back("XAUTHORITY", file.string());
  }
  std::sort(env.begin(), env.end(), [](const auto& a, const auto& b) {
    return utf16::CompareIgnoreCase(utf16::FromUtf8(a.first), utf16::FromUtf8(b.first)) < 0;
  });
}

}  // namespace

winsupport::Ending RunMachineProgram(const std::u16string& applicationName, const std::u16string& commandLine,
                                     bool force64) {
  // The machine's environment for a program of that kind (CreateProcessW adds the machine itself), and
  // the host's display.
  Environment env = MachineEnvironment(force64);
  AddHostDisplay(env);
  std::u16string block;
  for (const auto& [name, value] : env) block += utf16::FromUtf8(name + "=" + value) + u'\0';
  block += u'\0';

  struct sigaction receive {
  }, previous[std::size(kForwarded)];
  receive.sa_sigaction = Receive;
  receive.sa_flags = SA_SIGINFO;
  sigemptyset(&receive.sa_mask);
  for (size_t i = 0; i < std::size(kForwarded); ++i) sigaction(kForwarded[i], &receive, &previous[i]);

  winsupport::Launch launch;
  launch.application = applicationName.empty() ? nullptr : applicationName.c_str();
  launch.environment = block.data();
  launch.inheritHandles = TRUE;
  launch.force64 = force64;
  launch.started = WaitPassingSignalsOn;
  const winsupport::Ending ending = winsupport::RunAndWait(commandLine, launch);

  for (size_t i = 0; i < std::size(kForwarded); ++i) sigaction(kForwarded[i], &previous[i], nullptr);
  if (received) raise(received);
  return ending;
}

}  // namespace winhost::tool
