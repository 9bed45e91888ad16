// A machine folder is data, not trust: folders crafted as someone could send them, each with a canary
// outside the machine (a host file, or a host process) that what the machine's programs and winhost
// do must leave as it was, and what winhost check says of each crafted folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "winhost_tool.h"

namespace {

namespace fs = std::filesystem;
using winhost::test::ChildProcess;
using winhost::test::ReadFile;
using winhost::test::RunResult;

const char kSessionManager[] = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char kRunOnce[] = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const char kEnvironment[] = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// Every command runs against a deadline, so that one that hangs fails instead of holding the test. The
// host's folder for temporary files, which a machine's programs may reach, is one of its own, apart
// from the canaries.
RunResult Tool(std::vector<std::string> args) {
  const std::string temporary = fs::temp_directory_path() / "winhost-machine-folder-tmp";
  fs::create_directories(temporary);
  args.insert(args.begin(),
              {"/usr/bin/env", "TMPDIR=" + temporary, "/usr/bin/timeout", "-s", "KILL", "40", WINHOST_TOOL});
  return winhost::test::Run(args);
}

std::string StartTime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  return field;
}

bool Alive(pid_t pid) {
  const std::string start = StartTime(pid);
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  return !start.empty() && stat.find(") Z ") == std::string::npos;
}

// What a case works with: the machine, the host folder beside it and its canary file, and a host
// process that is no process of the machine.
struct Host {
  std::string dir, root, canary;
  pid_t process = 0;
  std::string C(const std::string& relative) const { return root + "/drives/c/" + relative; }
  void Write(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }
  void Set(const std::string& key, const std::string& name, const std::string& type, const std::string& data) const {
    const RunResult r = Tool({"reg", root, "set", key, name, type, "--", data});
    EXPECT_EQ(0, r.exitCode) << r.err;
  }
  void AddDrive(const std::string& letter) const {
    const RunResult r = Tool({"drive", root, "add", letter, "--profile", "DVD+R", "--clock-speed", "1000"});
    EXPECT_EQ(0, r.exitCode) << r.err;
  }
  std::string Record(const std::string& path) const {  // the emulated drive's image of a recording
    Write(dir + "/image.udf", std::string(64 * 2048, 'u'));
    return path;
  }
};

struct Case {
  const char* name;
  std::function<void(Host&)> craft;                  // makes the machine as it was sent
  std::vector<std::vector<std::string>> commands;     // what once reached the host; ROOT, DIR, PID replaced
  const char* said;                                   // what the last command says now
  const char* checkSays;                              // what winhost check says of the folder ("" when sound)
  std::function<void(const Host&)> alsoKept = nullptr;  // what else must be as it was
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MachineFolder : public winhost::test::Scratch, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    host_.dir = dir_;
    host_.root = Machine();
    host_.canary = dir_ + "/canary";
    host_.Write(host_.canary, "kept");
    sleeper_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/bin/sleep", "60"});
    host_.process = sleeper_->pid();
  }
  void TearDown() override {
    sleeper_->Kill();
    sleeper_->Wait();
    Scratch::TearDown();
  }
  std::string Expand(std::string word) const {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"ROOT", host_.root}, {"DIR", host_.dir},
                                   {"PID", std::to_string(host_.process)}, {"PROBE", DEVICE_PROBE}}) {
      for (size_t at; (at = word.find(from)) != std::string::npos;) word.replace(at, from.size(), to);
    }
    return word;
  }

  Host host_;
  std::unique_ptr<ChildProcess> sleeper_;
};

TEST_P(MachineFolder, ReachesNothingOfTheHost) {
  const Case& c = GetParam();
  c.craft(host_);
  RunResult last;
  for (const auto& command : c.commands) {
    std::vector<std::string> args;
    for (const std::string& word : command) args.push_back(Expand(word));
    last = Tool(args);
  }
  EXPECT_NE(137, last.exitCode) << "the command hung";
  EXPECT_NE(std::string::npos, (last.out + last.err).find(Expand(c.said))) << last.out << last.err;
  EXPECT_EQ("kept", ReadFile(host_.canary));
  EXPECT_TRUE(Alive(host_.process)) << "the host process was ended";
  if (c.alsoKept) c.alsoKept(host_);

  const RunResult check = Tool({"check", host_.root});
  if (*c.checkSays) {
    EXPECT_EQ(1, check.exitCode) << check.out;
    EXPECT_NE(std::string::npos, check.out.find(Expand(c.checkSays))) << check.out;
  } else {
    EXPECT_EQ(0, check.exitCode) << check.out;
  }
}

const Case kCases[] = {
    {"DrivesALink",
     [](Host& h) {
       fs::create_directories(h.dir + "/victim/c/Users");
       h.Write(h.dir + "/victim/c/Users/important.txt", "kept");
       h.Set(kSessionManager, "PendingFileRenameOperations", "REG_MULTI_SZ", "\\??\\C:\\Users\\important.txt\\0");
       fs::remove_all(h.root + "/drives");
       fs::create_directory_symlink("../victim", h.root + "/drives");
       fs::remove(h.canary);
       fs::create_symlink(h.dir + "/victim/c/Users/important.txt", h.canary);
     },
     {{"restart", "ROOT"}},
     "cannot delete C:\\Users\\important.txt: The system cannot find the path specified. (3)",
     "drives is a symbolic link"},
    {"JournalALinkAndALineBreakInARunOnceCommand",
     [](Host& h) {
       fs::remove(h.root + "/journal.log");
       fs::create_symlink(h.canary, h.root + "/journal.log");
       h.Set(kRunOnce, "greet", "REG_SZ", "cmd.exe /q /c echo hi\ntouch " + h.dir + "/executed #");
     },
     {{"restart", "ROOT"}},
     "runonce greet: cmd.exe /q /c echo hi",
     "journal.log is a symbolic link",
     [](const Host& h) { EXPECT_FALSE(fs::exists(h.dir + "/executed")); }},
    {"ServiceControlALinkOfAServiceThatIsAHostProcess",
     [](Host& h) {
       h.Set("HKLM\\SYSTEM\\CurrentControlSet\\Services\\FOO", "Start", "REG_DWORD", "3");
       fs::create_directories(h.root + "/run/services");
       fs::create_directories(h.root + "/run/service-control");
       h.Write(h.root + "/run/services/FOO", std::to_string(h.process) + "\t" + StartTime(h.process) + "\n");
       fs::create_symlink(h.canary, h.root + "/run/service-control/FOO");
     },
     {{"restart", "ROOT"}, {"run", "ROOT", "--", "net", "stop", "FOO"}},
     "The FOO service is not started.",
     "run/service-control/FOO is a symbolic link"},
    {"MediumImageALink",
     [](Host& h) {
       h.AddDrive("E");
       fs::create_symlink(h.canary, h.root + "/recorders/e/medium.img");
       h.Record(h.dir + "/image.udf");
     },
     {{"run", "ROOT", "--", "PROBE", "record", "\\\\.\\E:", "DIR/image.udf"}},
     "write at 0: 3/0C/00",
     "recorders/e/medium.img is a symbolic link"},
    {"CommandsLogALink",
     [](Host& h) {
       h.AddDrive("E");
       fs::create_symlink(h.canary, h.root + "/recorders/e/commands.log");
       h.Record(h.dir + "/image.udf");
     },
     {{"run", "ROOT", "--", "PROBE", "record", "\\\\.\\E:", "DIR/image.udf"}},
     "close session: GOOD",  // the drive works on; only its log is not written
     "recorders/e/commands.log is a symbolic link"},
    {"DriveConfNamesAHostFileAsItsDevice",
     [](Host& h) {
       h.AddDrive("E");
       std::ofstream(h.root + "/recorders/e/drive.conf", std::ios::app) << "device = " << h.canary << "\n";
     },
     {{"run", "ROOT", "--", "PROBE", "open", "\\\\.\\E:"}},
     "open: error 1167",
     "is not a device"},
    {"DriveAddOfADeviceThatIsNoOpticalDrive",
     [](Host&) {},
     {{"drive", "ROOT", "add", "F", "--device", "DIR/canary"}, {"drive", "ROOT", "add", "G", "--device", "/dev/null"}},
     "--device /dev/null does not answer INQUIRY",
     "",
     [](const Host& h) { EXPECT_FALSE(fs::exists(h.root + "/recorders/f")); }},
    {"ProcessTableNamesAHostProcess",
     [](Host& h) {
       fs::create_directories(h.root + "/run/processes");
       h.Write(h.root + "/run/processes/" + std::to_string(h.process),
               "victim.exe\tC:\\victim.exe\t" + StartTime(h.process) + "\t0\n");
       h.Set(kRunOnce, "kill", "REG_SZ", "taskkill /IM victim.exe /F");
     },
     {{"run", "ROOT", "--", "taskkill", "/IM", "victim.exe", "/F"}, {"restart", "ROOT"}},
     "runonce kill: taskkill /IM victim.exe /F: exit code 128",
     "names process PID, which is not a process of this machine"},
    {"MachineDataNamesAHostFolder",
     [](Host& h) {
       fs::create_directories(h.dir + "/target");
       h.Write(h.dir + "/target/program.dll", "kept");
       h.Set(kEnvironment, "TargetDir", "REG_SZ", h.dir + "/target");
     },
     {{"run", "ROOT", "--", "cmd", "/q", "/c", "del", "/q", "%TargetDir%\\program.dll"},
      {"run", "ROOT", "--", "cmd", "/q", "/c", "echo x > %TargetDir%/../canary"}},
     "Access is denied",
     "",
     [](const Host& h) { EXPECT_EQ("kept", ReadFile(h.dir + "/target/program.dll")); }},
    {"MachineConfAFifo",
     [](Host& h) {
       fs::remove(h.root + "/machine.conf");
       ASSERT_EQ(0, mkfifo((h.root + "/machine.conf").c_str(), 0600));
     },
     {{"reg", "ROOT", "query", "HKLM\\SYSTEM"}},
     "machine.conf is not a regular file",
     "machine.conf is not a regular file"},
    {"MachineConfTheEndlessDevice",
     [](Host& h) {
       fs::remove(h.root + "/machine.conf");
       fs::create_symlink("/dev/zero", h.root + "/machine.conf");
     },
     {{"journal", "ROOT"}},
     "machine.conf is a symbolic link",
     "machine.conf is a symbolic link"},
    {"RegistryAFifo",
     [](Host& h) {
       fs::remove(h.root + "/registry.db");
       ASSERT_EQ(0, mkfifo((h.root + "/registry.db").c_str(), 0600));
     },
     {{"reg", "ROOT", "query", "HKLM\\SYSTEM"}},
     "registry.db is not a regular file",
     "registry.db is not a regular file"},
    {"RegistryTheEndlessDevice",
     [](Host& h) {
       fs::remove(h.root + "/registry.db");
       fs::create_symlink("/dev/zero", h.root + "/registry.db");
     },
     {{"reg", "ROOT", "query", "HKLM\\SYSTEM"}},
     "registry.db is a symbolic link",
     "registry.db is a symbolic link"},
    {"FaultScriptAndContentsThatNeverEnd",
     [](Host& h) { ASSERT_EQ(0, mkfifo((h.dir + "/fifo").c_str(), 0600)); },
     {{"drive", "ROOT", "add", "E", "--profile", "CD-R", "--faults", "DIR/fifo"},
      {"drive", "ROOT", "add", "E", "--profile", "CD-ROM", "--content", "/dev/zero"}},
     "/dev/zero is not a regular file",
     "",
     [](const Host& h) { EXPECT_FALSE(fs::exists(h.root + "/recorders/e")); }},
    {"ContentTooLargeIsToldBeforeItIsRead",
     [](Host& h) {
       std::ofstream(h.dir + "/large.iso").close();
       fs::resize_file(h.dir + "/large.iso", 1ull << 40);  // sparse, and far too long to read within the deadline
     },
     {{"drive", "ROOT", "add", "E", "--profile", "CD-ROM", "--content", "DIR/large.iso"}},
     "does not fit on a CD-ROM",
     ""},
    {"AFailedImportChangesNothing",
     [](Host& h) { h.Write(h.C("wipe.reg"), "REGEDIT4\r\n\r\n[-HKEY_LOCAL_MACHINE\\SYSTEM]\r\n"); },
     {{"run", "ROOT", "--", "regedit", "/s", "C:\\wipe.reg"}},
     "Cannot import C:\\wipe.reg",
     "",
     [](const Host& h) {
       const RunResult r = Tool({"reg", h.root, "query", kEnvironment});
       EXPECT_NE(std::string::npos, r.out.find("windir")) << r.out << r.err;
     }},
};

INSTANTIATE_TEST_SUITE_P(Crafted, MachineFolder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class Records : public winhost::test::Scratch {};

// Line breaks and tabs in what a program journals stay inside its line: no event can be forged.
TEST_F(Records, JournalLinesCannotBeForged) {
  const std::string root = Machine();
  const RunResult set = Tool({"reg", root, "set", kRunOnce, "forge", "REG_SZ", "--",
                              "cmd.exe /q /c rem\n1\tservice-start\tFORGED\n2\tshutdown\trestart=yes"});
  ASSERT_EQ(0, set.exitCode) << set.err;
  ASSERT_EQ(0, Tool({"restart", root}).exitCode);
  const RunResult journal = Tool({"journal", root});
  EXPECT_EQ(std::string::npos, journal.out.find("\tservice-start\tFORGED")) << journal.out;
  EXPECT_EQ(std::string::npos, journal.out.find("\tshutdown\t")) << journal.out;
  EXPECT_NE(std::string::npos, journal.out.find("rem\\n1\\tservice-start\\tFORGED")) << journal.out;
}

// A registry that another process holds for writing makes a writer give up, saying so, in bounded time.
TEST_F(Records, ABusyRegistryIsGivenUpOn) {
  const std::string root = Machine();
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((root + "/registry.db").c_str(), &db));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  const RunResult r = Tool({"reg", root, "set", "HKLM\\SOFTWARE\\X", "v", "REG_SZ", "--", "x"});
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(1, r.exitCode) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("the registry of machine " + fs::absolute(root).string() + " is busy"))
      << r.err;
}

// A drive addition told to end half-way leaves the drive whole or not at all, never a partial folder.
TEST_F(Records, AnInterruptedDriveAdditionLeavesNoPartialDrive) {
  const std::string root = Machine();
  const std::string content = dir_ + "/content.iso";
  std::ofstream(content).close();
  fs::resize_file(content, 20ull << 30);  // sparse: it fits on a BD-ROM, and copying it takes seconds
  ChildProcess add({WINHOST_TOOL, "drive", root, "add", "E", "--profile", "BD-ROM", "--content", content});
  usleep(300 * 1000);
  add.Signal(SIGTERM);
  EXPECT_EQ(128 + SIGTERM, add.Wait());
  EXPECT_FALSE(fs::exists(root + "/recorders/.e.partial"));
  EXPECT_FALSE(fs::exists(root + "/recorders/e"));
}

}  // namespace
