// taskkill /IM NAME [/T] [/F]: ends the machine's processes of that image (from the process table),
// with /T their children too. 128 when none runs. Each ended process is journaled.
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/processes.h>

#include <signal.h>
#include <unistd.h>

#include <set>
#include <string>

#include "program_support.h"
#include "utf16.h"

namespace {

using programs::WriteError;
using programs::WriteOut;

std::u16string Number(long n) { return utf16::FromUtf8(std::to_string(n)); }

void End(const winhost::ProcessEntry& p, bool force, const std::u16string& how) {
  if (!winhost::SignalMachineProcess(p.pid, p.startTime, force ? SIGKILL : SIGTERM)) return;  // gone meanwhile
  winhost::RemoveProcessEntry(p.pid);
  winhost::Journal("process-end", p.image + " pid=" + std::to_string(p.pid) + (force ? " forced" : ""));
  WriteOut(u"SUCCESS: " + how + u" has been terminated.\r\n");
}

// Children first, as Windows ends a tree from its leaves.
void EndTree(const std::vector<winhost::ProcessEntry>& all, const winhost::ProcessEntry& p, bool force,
             std::set<pid_t>& ended) {
  if (!ended.insert(p.pid).second) return;
  for (const auto& child : all) {
    if (child.parent == p.pid) EndTree(all, child, force, ended);
  }
  End(p, force, u"The process with PID " + Number(p.pid) + u" (child process of PID " + Number(p.parent) + u")");
}

}  // namespace

int main() {
  const std::vector<std::u16string> args = programs::Arguments();
  std::u16string image;
  bool tree = false, force = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (programs::SameText(args[i], u"/IM") && i + 1 < args.size()) {
      image = args[++i];
    } else if (programs::SameText(args[i], u"/T")) {
      tree = true;
    } else if (programs::SameText(args[i], u"/F")) {
      force = true;
    } else {
      WriteError(u"ERROR: Invalid argument/option - '" + args[i] + u"'.\r\nType \"TASKKILL /?\" for usage.\r\n");
      return 1;
    }
  }
  if (image.empty()) {
    WriteError(u"ERROR: Invalid syntax. Neither /FI nor /PID nor /IM were specified.\r\nType \"TASKKILL /?\" for usage.\r\n");
    return 1;
  }
  const std::vector<winhost::ProcessEntry> all = winhost::ListProcesses();
  std::set<pid_t> ended;
  for (const auto& p : all) {
    if (p.pid == getpid() || !programs::SameText(utf16::FromUtf8(p.image), image)) continue;
    if (tree) {
      for (const auto& child : all) {
        if (child.parent == p.pid) EndTree(all, child, force, ended);
      }
    }
    if (!ended.insert(p.pid).second) continue;
    End(p, force, u"The process \"" + utf16::FromUtf8(p.image) + u"\" with PID " + Number(p.pid));
  }
  if (ended.empty()) {
    WriteError(u"ERROR: The process \"" + image + u"\" not found.\r\n");
    return 128;
  }
  return 0;
}
