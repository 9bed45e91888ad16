// The machine's process table in <root>/run/processes.
#include <winhost/machine.h>
#include <winhost/processes.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace winhost {

namespace {

std::string TableDir() { return MachineRoot() + "/run/processes"; }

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

void AddProcessEntry(pid_t pid, const std::string& image, const std::string& windowsPath, pid_t parent) {
  if (MachineRoot().empty()) return;
  mkdir((MachineRoot() + "/run").c_str(), 0755);
  mkdir(TableDir().c_str(), 0755);
  const std::string line =
      image + "\t" + windowsPath + "\t" + ProcessStartTime(pid) + "\t" + std::to_string(parent) + "\n";
  const std::string path = TableDir() + "/" + std::to_string(pid);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] auto n = write(fd, line.data(), line.size());
  close(fd);
}

void RemoveProcessEntry(pid_t pid) {
  if (MachineRoot().empty()) return;
  unlink((TableDir() + "/" + std::to_string(pid)).c_str());
}

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> living;
  if (MachineRoot().empty()) return living;
  DIR* dir = opendir(TableDir().c_str());
  if (!dir) return living;
  while (const dirent* e = readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    std::ifstream in(TableDir() + "/" + e->d_name);
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line);
    ProcessEntry entry;
    std::string start, parent;
    std::getline(fields, entry.image, '\t');
    std::getline(fields, entry.windowsPath, '\t');
    std::getline(fields, start, '\t');
    std::getline(fields, parent, '\t');
    entry.pid = static_cast<pid_t>(pid);
    entry.parent = static_cast<pid_t>(std::strtol(parent.c_str(), nullptr, 10));
    if (start.empty() || ProcessStartTime(entry.pid) != start) {
      RemoveProcessEntry(entry.pid);
      continue;
    }
    living.push_back(std::move(entry));
  }
  closedir(dir);
  return living;
}

}  // namespace winhost
