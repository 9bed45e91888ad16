// The machine's process table in <root>/run/processes.
#include <winhost/machine.h>
#include <winhost/machine_files.h>
#include <winhost/processes.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace winhost {

namespace {

constexpr char kTable[] = "run/processes";

std::string EntryName(pid_t pid) { return std::string(kTable) + "/" + std::to_string(pid); }

// The first line of a small file below the machine, empty when there is none.
std::string FirstLine(const std::string& relative) {
  const int fd = OpenInMachine(relative, O_RDONLY, MachineFileKind::File);
  if (fd < 0) return {};
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  const std::string text(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  return text.substr(0, text.find('\n'));
}

// Whether the living process `pid` runs in the machine `machine`: its own environment, which a
// machine folder cannot write, names that machine's root (the same folder, however spelt).
bool RunsInMachine(pid_t pid, const std::string& machine) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::string variable;
  while (std::getline(in, variable, '\0')) {
    if (variable.compare(0, 12, "WINHOST_ROOT") != 0 || variable.size() < 13 || variable[12] != '=') continue;
    const std::string root = variable.substr(13);
    struct stat theirs {}, ours {};
    return !root.empty() && root[0] == '/' && stat(root.c_str(), &theirs) == 0 &&
           stat(machine.c_str(), &ours) == 0 && theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino;
  }
  return false;
}

}  // namespace

std::string ProcessStartTime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return {};
  // Field 22 (starttime) counts from after the command name, which may hold blanks and parentheses.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 3 && field == "Z") return {};  // ended, not yet reaped
  }
  return field;
}

bool IsMachineProcess(pid_t pid, const std::string& startTime, const std::string& root) {
  return pid > 0 && !root.empty() && !startTime.empty() && ProcessStartTime(pid) == startTime &&
         RunsInMachine(pid, root);
}

bool IsMachineProcess(pid_t pid, const std::string& startTime) {
  return IsMachineProcess(pid, startTime, MachineRoot());
}

bool SignalMachineProcess(pid_t pid, const std::string& startTime, int signal) {
  // Through a descriptor of the process, so that the pid cannot pass to another between look and signal.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return false;
  const bool sent =
      IsMachineProcess(pid, startTime) && syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
  close(pidfd);
  return sent;
}

void AddProcessEntry(pid_t pid, const std::string& image, const std::string& windowsPath, pid_t parent) {
  if (MachineRoot().empty() || !MakeFolderInMachine(kTable)) return;
  const std::string line =
      image + "\t" + windowsPath + "\t" + ProcessStartTime(pid) + "\t" + std::to_string(parent) + "\n";
  const int fd = OpenInMachine(EntryName(pid), O_WRONLY | O_CREAT | O_TRUNC, MachineFileKind::File);
  if (fd < 0) return;
  [[maybe_unused]] auto n = write(fd, line.data(), line.size());
  close(fd);
}

void RemoveProcessEntry(pid_t pid) {
  if (MachineRoot().empty()) return;
  RemoveInMachine(EntryName(pid));
}

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> living;
  const int folder = OpenInMachine(kTable, O_RDONLY, MachineFileKind::Folder);
  if (folder < 0) return living;
  DIR* dir = fdopendir(folder);
  if (!dir) {
    close(folder);
    return living;
  }
  while (const dirent* e = readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    std::istringstream fields(FirstLine(EntryName(static_cast<pid_t>(pid))));
    ProcessEntry entry;
    std::string start, parent;
    std::getline(fields, entry.image, '\t');
    std::getline(fields, entry.windowsPath, '\t');
    std::getline(fields, entry.startTime, '\t');
    std::getline(fields, parent, '\t');
    entry.pid = static_cast<pid_t>(pid);
    entry.parent = static_cast<pid_t>(std::strtol(parent.c_str(), nullptr, 10));
    if (entry.startTime.empty() || ProcessStartTime(entry.pid) != entry.startTime) {
      RemoveProcessEntry(entry.pid);  // the process ended: its entry is stale
      continue;
    }
    if (!RunsInMachine(entry.pid, MachineRoot())) continue;  // a host process, not one of this machine
    living.push_back(std::move(entry));
  }
  closedir(dir);
  return living;
}

}  // namespace winhost
