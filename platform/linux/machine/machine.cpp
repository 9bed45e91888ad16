#include <winhost/machine.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <winhost/locales.h>
#include <winhost/windows_releases.h>

namespace winhost {
namespace {

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool ParseBool(const std::string& v, bool* out) {
  if (v == "yes" || v == "1" || v == "true") return *out = true, true;
  if (v == "no" || v == "0" || v == "false") return *out = false, true;
  return false;
}

// A "key = value" line taken apart; false for any other line.
bool SplitSetting(const std::string& text, std::string* key, std::string* value) {
  const auto eq = text.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(text.substr(0, eq));
  *value = Trim(text.substr(eq + 1));
  return true;
}

// Checks one setting and stores it; the problem, or empty.
std::string ApplySetting(const std::string& key, const std::string& value, MachineSettings& s) {
  if (key == "version") {
    int major = 0, minor = 0;
    char rest = 0;
    if (std::sscanf(value.c_str(), "%d.%d%c", &major, &minor, &rest) != 2 || !FindRelease(major, minor)) {
      return "version = " + value + " is not a Windows version a machine can be (" + KnownVersions() + ")";
    }
    s.versionMajor = major;
    s.versionMinor = minor;
  } else if (key == "arch") {
    if (value != "x64" && value != "x86") return "arch = " + value + " is neither x64 nor x86";
    s.x64 = value == "x64";
  } else if (key == "locale") {
    const KnownLocale* locale = FindLocale(value);
    if (!locale) return "locale = " + value + " is not a locale a machine can have (" + KnownLocaleNames() + ")";
    s.locale = locale->name;
  } else if (key == "shutdown_privilege") {
    if (!ParseBool(value, &s.shutdownPrivilege)) return "shutdown_privilege = " + value + " is neither yes nor no";
  } else {
    return "unknown setting '" + key + "'";
  }
  return {};
}

struct ThisMachine {
  std::string root;
  MachineSettings settings;
};

const ThisMachine& Current() {
  static const ThisMachine machine = [] {
    ThisMachine m;
    const char* r = std::getenv("WINHOST_ROOT");
    std::string root = r ? r : "";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.empty()) return m;
    std::string problem;
    switch (ReadSettings(root, &m.settings, &problem)) {
      case MachineState::Machine:
        m.root = root;
        break;
      case MachineState::NotMachine:
        std::fprintf(stderr, "winhost: %s is not a machine: it %s; the program runs outside any machine\n",
                     root.c_str(), problem.c_str());
        m.settings = MachineSettings{};
        break;
      case MachineState::Damaged:
        std::fprintf(stderr, "winhost: the machine in %s is damaged: %s; the program runs outside any machine\n",
                     root.c_str(), problem.c_str());
        m.settings = MachineSettings{};
        break;
    }
    return m;
  }();
  return machine;
}

}  // namespace

MachineState ReadSettings(const std::string& root, MachineSettings* settings, std::string* problem) {
  const std::string path = root + "/machine.conf";
  std::ifstream in(path);
  if (!in) {
    const int error = errno;
    *problem =
        error == ENOENT ? "has no machine.conf" : "cannot read machine.conf: " + std::string(std::strerror(error));
    return error == ENOENT ? MachineState::NotMachine : MachineState::Damaged;
  }
  std::string markerKey, markerValue;
  SplitSetting(kMachineMarker, &markerKey, &markerValue);
  MachineSettings s;
  bool marked = false;  // the marker's key was there (with the right layout, or a problem noted)
  std::set<std::string> seen;
  std::string firstProblem;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    std::string key, value, found;
    if (!SplitSetting(text, &key, &value)) {
      found = "'" + text + "' is not a 'key = value' line";
    } else {
      if (key == markerKey) {
        marked = true;
        if (value != markerValue) found = key + " = " + value + " is a layout this winhost does not know";
      } else if (!seen.insert(key).second) {
        found = "'" + key + "' is set twice";
      } else {
        found = ApplySetting(key, value, s);
      }
    }
    if (!found.empty() && firstProblem.empty())
      firstProblem = "machine.conf line " + std::to_string(number) + ": " + found;
  }
  if (!marked) {
    *problem = "has a machine.conf without the line '" + std::string(kMachineMarker) +
               "' (a machine made by winhost create has it)";
    return MachineState::NotMachine;
  }
  for (const char* key : {"version", "arch", "locale", "shutdown_privilege"}) {
    if (firstProblem.empty() && !seen.count(key))
      firstProblem = "machine.conf has no '" + std::string(key) + "' setting";
  }
  if (firstProblem.empty() && s.x64 && !FindRelease(s.versionMajor, s.versionMinor)->hasX64) {
    firstProblem = "machine.conf: Windows " + std::to_string(s.versionMajor) + "." + std::to_string(s.versionMinor) +
                   " has no x64 edition";
  }
  if (!firstProblem.empty()) {
    *problem = firstProblem;
    return MachineState::Damaged;
  }
  *settings = s;
  return MachineState::Machine;
}

bool WriteSettings(const std::string& root, const MachineSettings& s) {
  const std::string path = root + "/machine.conf", partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << "# The settings of a machine of winhost, read by every program that runs in it.\n"
        << kMachineMarker << '\n'
        << "version = " << s.versionMajor << '.' << s.versionMinor << '\n'
        << "arch = " << (s.x64 ? "x64" : "x86") << '\n'
        << "locale = " << s.locale << '\n'
        << "shutdown_privilege = " << (s.shutdownPrivilege ? "yes" : "no") << '\n';
    if (out.flush() && (out.close(), !out.fail()) && std::rename(partial.c_str(), path.c_str()) == 0) return true;
  }
  std::remove(partial.c_str());
  return false;
}

const std::string& MachineRoot() {
  return Current().root;
}

const MachineSettings& Settings() {
  return Current().settings;
}

bool Is64BitProcess() {
  const char* v = std::getenv("WINHOST_64BIT");
  return v && std::string_view(v) == "1";
}

bool IsWow64Process() { return Settings().x64 && !Is64BitProcess(); }

double ClockSpeed() {
  static const double speed = [] {
    const char* v = std::getenv(kClockSpeedVariable);
    char* end = nullptr;
    const double n = v ? std::strtod(v, &end) : 0;
    return v && *v && *end == '\0' && n > 0 ? n : 1.0;
  }();
  return speed;
}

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
