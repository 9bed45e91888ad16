#include "machine_process.h"

#include <signal.h>

#include <winhost/machine_environment.h>
#include <winhost/processes.h>

#include <csignal>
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

}  // namespace

winsupport::Ending RunMachineProgram(const std::u16string& applicationName, const std::u16string& commandLine,
                                     bool force64) {
  // The machine's environment for a program of that kind (CreateProcessW adds the machine itself).
  std::u16string block;
  for (const auto& [name, value] : MachineEnvironment(force64)) block += utf16::FromUtf8(name + "=" + value) + u'\0';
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
