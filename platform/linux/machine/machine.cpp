#include <winhost/machine.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <winhost/locales.h>
#include <winhost/machine_files.h>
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

// machine.conf holds a few lines; anything much larger is no machine's.
constexpr size_t kMachineConfLimit = 64 * 1024;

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

// Details as one journal line holds them: a line break or tab in them would start a line or a field
// of their own, so control characters are written as escapes (\n, \r, \t, \xHH).
std::string JournalText(std::string_view details) {
  std::string text;
  text.reserve(details.size());
  for (const char c : details) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n') text += "\\n";
    else if (c == '\r') text += "\\r";
    else if (c == '\t') text += "\\t";
    else if (u < 0x20 || u == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text;
}

JournalEntry ParseJournalLine(std::string_view line) {
  JournalEntry e;
  const size_t first = line.find('\t');
  const std::string pid(line.substr(0, first));
  e.pid = std::strtol(pid.c_str(), nullptr, 10);
  if (first == std::string_view::npos) return e;
  const size_t second = line.find('\t', first + 1);
  const size_t length = second == std::string_view::npos ? std::string_view::npos : second - first - 1;
  e.event = std::string(line.substr(first + 1, length));
  if (second != std::string_view::npos) e.details = std::string(line.substr(second + 1));
  return e;
}

}  // namespace

MachineState ReadSettings(const std::string& root, MachineSettings* settings, std::string* problem) {
  std::string conf;
  if (!ReadBelow(root, "machine.conf", kMachineConfLimit, &conf)) {
    const int error = errno;
    if (error == ENOENT) {
      *problem = "has no machine.conf";
      return MachineState::NotMachine;
    }
    *problem = error == EFBIG ? "machine.conf is larger than " + std::to_string(kMachineConfLimit / 1024) + " KiB"
                              : MachineFileProblem("machine.conf", error, MachineFileKind::File);
    return MachineState::Damaged;
  }
  std::istringstream in(conf);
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
  line.append("\t").append(event).append("\t").append(JournalText(details)).append("\n");
  // One write on an O_APPEND descriptor keeps lines of concurrent processes whole.
  const int fd = OpenInMachine("journal.log", O_WRONLY | O_APPEND | O_CREAT, MachineFileKind::File);
  if (fd < 0) return;
  [[maybe_unused]] auto n = write(fd, line.data(), line.size());
  close(fd);
}

std::vector<JournalEntry> ReadJournal(const std::string& root) {
  std::vector<JournalEntry> entries;
  const int fd = OpenBelow(root, "journal.log", O_RDONLY, MachineFileKind::File);
  if (fd < 0) return entries;
  std::string pending;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) pending.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos || (n <= 0 && start < pending.size());
         start = end + 1) {
      if (end == std::string::npos) end = pending.size();
      entries.push_back(ParseJournalLine(std::string_view(pending).substr(start, end - start)));
    }
    pending.erase(0, std::min(start, pending.size()));
    if (n <= 0) break;
  }
  close(fd);
  return entries;
}

}  // namespace winhost
