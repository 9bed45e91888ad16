#include <winhost/machine.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace winhost {
namespace {

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool ParseBool(const std::string& v, bool fallback) {
  if (v == "yes" || v == "1" || v == "true") return true;
  if (v == "no" || v == "0" || v == "false") return false;
  return fallback;
}

}  // namespace

const std::string& MachineRoot() {
  static const std::string root = [] {
    const char* r = std::getenv("WINHOST_ROOT");
    std::string s = r ? r : "";
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  }();
  return root;
}

MachineSettings ReadSettings(const std::string& root) {
  MachineSettings s;
  std::ifstream in(root + "/machine.conf");
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    if (key == "version") {
      std::sscanf(value.c_str(), "%d.%d", &s.versionMajor, &s.versionMinor);
    } else if (key == "arch") {
      s.x64 = value == "x64";
    } else if (key == "locale") {
      s.locale = value;
    } else if (key == "shutdown_privilege") {
      s.shutdownPrivilege = ParseBool(value, s.shutdownPrivilege);
    }
  }
  return s;
}

bool WriteSettings(const std::string& root, const MachineSettings& s) {
  std::ofstream out(root + "/machine.conf", std::ios::trunc);
  out << "version = " << s.versionMajor << '.' << s.versionMinor << '\n'
      << "arch = " << (s.x64 ? "x64" : "x86") << '\n'
      << "locale = " << s.locale << '\n'
      << "shutdown_privilege = " << (s.shutdownPrivilege ? "yes" : "no") << '\n';
  return static_cast<bool>(out.flush());
}

const MachineSettings& Settings() {
  static const MachineSettings settings =
      MachineRoot().empty() ? MachineSettings{} : ReadSettings(MachineRoot());
  return settings;
}

bool Is64BitProcess() {
  const char* v = std::getenv("WINHOST_64BIT");
  return v && std::string_view(v) == "1";
}

bool IsWow64Process() { return Settings().x64 && !Is64BitProcess(); }

void Journal(std::string_view event, std::string_view details) {
  if (MachineRoot().empty()) return;
  std::string line = std::to_string(getpid());
  line.append("\t").append(event).append("\t").append(details).append("\n");
  // One write on an O_APPEND descriptor keeps lines of concurrent processes whole.
  const int fd = open((MachineRoot() + "/journal.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] auto n = write(fd, line.data(), line.size());
  close(fd);
}

std::vector<JournalEntry> ReadJournal(const std::string& root) {
  std::vector<JournalEntry> entries;
  std::ifstream in(root + "/journal.log");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    JournalEntry e;
    std::string pid;
    std::getline(fields, pid, '\t');
    std::getline(fields, e.event, '\t');
    std::getline(fields, e.details);
    e.pid = std::strtol(pid.c_str(), nullptr, 10);
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace winhost
