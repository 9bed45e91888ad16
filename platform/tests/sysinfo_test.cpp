// Version, WOW64, locale, shell folder and privilege answers follow the machine's settings: the probe
// runs in machines of each kind, made by `winhost create`, and prints what it was told.
#include <gtest/gtest.h>
#include <winhost/machine.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

std::string Version(const winhost::MachineSettings& s) {
  return std::to_string(s.versionMajor) + "." + std::to_string(s.versionMinor);
}

std::map<std::string, std::string> Probe(const winhost::MachineSettings& settings, bool x64Program,
                                         std::string* journal = nullptr) {
  char pattern[] = "/tmp/winhost-sysinfo-XXXXXX";
  const std::string root = mkdtemp(pattern);
  const std::string create = std::string(WINHOST_TOOL) + " create " + root + " --version " + Version(settings) +
                             " --arch " + (settings.x64 ? "x64" : "x86") + " --locale " + settings.locale +
                             (settings.shutdownPrivilege ? "" : " --no-shutdown-privilege");
  EXPECT_EQ(std::system(create.c_str()), 0) << create;
  const std::string command = "WINHOST_ROOT=" + root + (x64Program ? " WINHOST_64BIT=1 " : " WINHOST_64BIT= ") +
                              SYSTEM_PROBE;
  std::map<std::string, std::string> facts;
  FILE* out = popen(command.c_str(), "r");
  char line[512];
  while (out && std::fgets(line, sizeof line, out)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t eq = text.find('=');
    if (eq != std::string::npos) facts[text.substr(0, eq)] = text.substr(eq + 1);
  }
  if (out) {
    EXPECT_EQ(pclose(out), 0);
  }
  if (journal) {
    *journal = "";
    for (const auto& e : winhost::ReadJournal(root)) *journal += e.event + " " + e.details + "\n";
  }
  std::filesystem::remove_all(root);
  return facts;
}

winhost::MachineSettings Machine(int major, int minor, bool x64, const char* locale, bool shutdown = true) {
  winhost::MachineSettings s;
  s.versionMajor = major;
  s.versionMinor = minor;
  s.x64 = x64;
  s.locale = locale;
  s.shutdownPrivilege = shutdown;
  return s;
}

TEST(SystemInformation, FollowsTheMachineSettings) {
  struct Case {
    winhost::MachineSettings machine;
    bool x64Program;
    std::map<std::string, std::string> expected;
  } cases[] = {
      {Machine(5, 0, false, "de-AT"), false,
       {{"version", "5.0.2195 Service Pack 4"}, {"arch", "0 native 0"}, {"wow64", "absent"},
        {"redirection", "absent"}, {"locale", "0c07 de-AT"},
        {"programs", "C:\\Documents and Settings\\All Users\\Start Menu\\Programs"},
        {"appdata", "C:\\Documents and Settings\\Administrator\\Application Data"},
        {"programfiles", "C:\\Program Files"}, {"windows", "C:\\WINNT"}}},
      {Machine(5, 1, false, "pt-BR"), false,
       {{"version", "5.1.2600 Service Pack 3"}, {"arch", "0 native 0"}, {"wow64", "0"}, {"redirection", "absent"},
        {"locale", "0416 pt-BR"}}},
      {Machine(6, 1, false, "zh-TW"), false,
       {{"version", "6.1.7601 Service Pack 1"}, {"arch", "0 native 0"}, {"wow64", "0"},
        {"redirection", "present"}, {"locale", "0404 zh-TW"},
        {"programs", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
        {"appdata", "C:\\Users\\Administrator\\AppData\\Roaming"},
        {"programfiles", "C:\\Program Files"}, {"windows", "C:\\Windows"}}},
      {Machine(6, 1, true, "en-US"), false,
       {{"arch", "0 native 9"}, {"wow64", "1"}, {"redirection", "present"}, {"locale", "0409 en-US"},
        {"programfiles", "C:\\Program Files (x86)"}}},
      {Machine(6, 1, true, "ru-RU"), true,
       {{"arch", "9 native 9"}, {"wow64", "0"}, {"locale", "0419 ru-RU"}, {"programfiles", "C:\\Program Files"}}},
  };
  for (const Case& c : cases) {
    const auto facts = Probe(c.machine, c.x64Program);
    for (const auto& [key, value] : c.expected) {
      EXPECT_EQ(facts.count(key) ? facts.at(key) : "(missing)", value)
          << key << " on " << Version(c.machine) << (c.machine.x64 ? " x64" : " x86");
    }
  }
}

TEST(SystemInformation, ShutdownNeedsThePrivilegeAndIsJournaled) {
  std::string journal;
  auto facts = Probe(Machine(6, 1, true, "en-US", true), false, &journal);
  EXPECT_EQ(facts["shutdown"], "1 0 1 0");
  EXPECT_NE(journal.find("shutdown restart=yes force=yes timeout=0"), std::string::npos) << journal;

  // Without the privilege: the adjustment answers TRUE with 1300, and no shutdown is recorded.
  facts = Probe(Machine(6, 1, true, "en-US", false), false, &journal);
  EXPECT_EQ(facts["shutdown"], "1 1300 0 1314");
  EXPECT_EQ(journal.find("shutdown"), std::string::npos) << journal;
}

}  // namespace
