// The winhost tool end to end: machines it makes, its registry commands, its argument checks, and
// the environment a made machine gives its programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <winhost/machine.h>
#include <winhost/machine_environment.h>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using winhost::test::Run;
using winhost::test::RunResult;

RunResult Winhost(std::vector<std::string> args) {
  args.insert(args.begin(), WINHOST_TOOL);
  return Run(args);
}

// A folder for machines, removed after the test.
class Scratch : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "winhost-tool-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Machine(const std::vector<std::string>& options = {}) {
    const std::string root = dir_ + "/machine";
    std::vector<std::string> args = {"create", root};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult r = Winhost(args);
    EXPECT_EQ(0, r.exitCode) << r.err;
    return root;
  }
  static bool HasFolder(const std::string& root, const std::string& path) {
    return fs::is_directory(root + "/drives/c/" + path);
  }

  std::string dir_;
};

struct Layout {
  const char* what;
  std::vector<std::string> options;
  std::vector<std::string> folders;  // below C:, '/' separated
  std::vector<std::string> absent;
  std::string query;     // a key to query ...
  std::string expected;  // ... and a line its output must hold
};

class CreateLayouts : public Scratch, public testing::WithParamInterface<Layout> {};

TEST_P(CreateLayouts, FoldersAndRegistryOfTheVersion) {
  const Layout& l = GetParam();
  const std::string root = Machine(l.options);
  for (const std::string& folder : l.folders) EXPECT_TRUE(HasFolder(root, folder)) << folder;
  for (const std::string& folder : l.absent) EXPECT_FALSE(HasFolder(root, folder)) << folder;
  const RunResult r = Winhost({"reg", root, "query", l.query});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_NE(std::string::npos, r.out.find(l.expected + "\n")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, CreateLayouts,
    testing::Values(
        Layout{"windows7_x64",
               {},
               {"Windows/System32/drivers", "Windows/SysWOW64", "Windows/Temp", "Program Files",
                "Program Files (x86)", "ProgramData/Microsoft/Windows/Start Menu/Programs",
                "Users/Administrator/AppData/Local/Temp", "Users/Administrator/Desktop"},
               {"Documents and Settings"},
               "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
               "    CurrentVersion    REG_SZ    6.1"},
        Layout{"xp_x86",
               {"--version", "5.1", "--arch", "x86"},
               {"Windows/System32/drivers", "Program Files/Common Files",
                "Documents and Settings/All Users/Start Menu/Programs",
                "Documents and Settings/Administrator/Local Settings/Temp"},
               {"Windows/SysWOW64", "Program Files (x86)", "ProgramData", "Users"},
               "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
               "    ProductName    REG_SZ    Microsoft Windows XP"},
        Layout{"windows2000",
               {"--version=5.0", "--arch=x86"},
               {"WINNT/System32", "Documents and Settings/All Users/Start Menu/Programs"},
               {"Windows"},
               "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
               "    PROCESSOR_ARCHITECTURE    REG_SZ    x86"},
        Layout{"windows10_x64",
               {"--version", "10.0"},
               {"Windows/SysWOW64"},
               {},
               "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
               "    CurrentMajorVersionNumber    REG_DWORD    0xa"},
        Layout{"german_locale",
               {"--locale", "de-AT"},
               {},
               {},
               "HKCU\\Control Panel\\International",
               "    LocaleName    REG_SZ    de-AT"}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.what); });

TEST_F(Scratch, CreateWritesTheSettings) {
  const std::string root = Machine({"--version", "6.0", "--arch", "x86", "--locale", "de-AT", "--no-shutdown-privilege"});
  const winhost::MachineSettings s = winhost::ReadSettings(root);
  EXPECT_EQ(6, s.versionMajor);
  EXPECT_EQ(0, s.versionMinor);
  EXPECT_FALSE(s.x64);
  EXPECT_EQ("de-AT", s.locale);
  EXPECT_FALSE(s.shutdownPrivilege);
}

TEST_F(Scratch, CreateRefusesAFolderThatIsNotEmpty) {
  fs::create_directories(dir_ + "/busy/something");
  const RunResult r = Winhost({"create", dir_ + "/busy"});
  EXPECT_EQ(1, r.exitCode);
  EXPECT_NE(std::string::npos, r.err.find("is not empty")) << r.err;
  EXPECT_FALSE(fs::exists(dir_ + "/busy/machine.conf"));
}

struct RegValue {
  const char* what;
  const char* type;
  const char* data;
  const char* shown;  // the line `reg query` prints
};

class RegRoundTrip : public Scratch, public testing::WithParamInterface<RegValue> {};

TEST_P(RegRoundTrip, SetQueryExportDelete) {
  const RegValue& v = GetParam();
  const std::string root = Machine();
  const std::string key = "HKLM\\SOFTWARE\\Vendor\\Product";
  RunResult r = Winhost({"reg", root, "set", key, "Value", v.type, v.data});
  ASSERT_EQ(0, r.exitCode) << r.err;
  r = Winhost({"reg", root, "query", key});
  EXPECT_EQ(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\n") + v.shown + "\n", r.out);
  r = Winhost({"reg", root, "export", "HKLM\\SOFTWARE\\Vendor"});
  EXPECT_EQ(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\n\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\n") +
                v.shown + "\n\n",
            r.out);

  EXPECT_EQ(0, Winhost({"reg", root, "delete", key, "Value"}).exitCode);
  EXPECT_EQ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\n", Winhost({"reg", root, "query", key}).out);
  EXPECT_EQ(0, Winhost({"reg", root, "delete", "HKLM\\SOFTWARE\\Vendor"}).exitCode);
  r = Winhost({"reg", root, "query", key});
  EXPECT_EQ(1, r.exitCode);
  EXPECT_NE(std::string::npos, r.err.find("(error 2)")) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Types, RegRoundTrip,
    testing::Values(RegValue{"sz", "REG_SZ", "C:\\Program Files\\Vendor", "    Value    REG_SZ    C:\\Program Files\\Vendor"},
                    RegValue{"expand_sz", "REG_EXPAND_SZ", "%SystemRoot%\\x", "    Value    REG_EXPAND_SZ    %SystemRoot%\\x"},
                    RegValue{"multi_sz", "REG_MULTI_SZ", "one\\0two", "    Value    REG_MULTI_SZ    one\\0two"},
                    RegValue{"dword", "REG_DWORD", "4", "    Value    REG_DWORD    0x4"},
                    RegValue{"dword_hex", "REG_DWORD", "0xFFFFFFFF", "    Value    REG_DWORD    0xffffffff"},
                    RegValue{"qword", "REG_QWORD", "0x100000000", "    Value    REG_QWORD    0x100000000"},
                    RegValue{"binary", "REG_BINARY", "00ff10", "    Value    REG_BINARY    00FF10"},
                    RegValue{"none_empty", "REG_NONE", "", "    Value    REG_NONE    "}),
    [](const testing::TestParamInfo<RegValue>& info) { return std::string(info.param.what); });

TEST_F(Scratch, RegWorksInTheChosenView) {
  const std::string root = Machine();
  ASSERT_EQ(0, Winhost({"reg", root, "set", "HKLM\\SOFTWARE\\Vendor", "", "REG_SZ", "32", "--32"}).exitCode);
  const RunResult r = Winhost({"reg", root, "query", "HKLM\\SOFTWARE\\Wow6432Node\\Vendor"});
  EXPECT_EQ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor\n    (Default)    REG_SZ    32\n", r.out);
  EXPECT_EQ(1, Winhost({"reg", root, "query", "HKLM\\SOFTWARE\\Vendor"}).exitCode);
}

struct BadCall {
  const char* what;
  std::vector<std::string> args;  // DIR stands for a made machine
  const char* message;
};

class BadArguments : public Scratch, public testing::WithParamInterface<BadCall> {};

TEST_P(BadArguments, ExitWithTwoAndSayWhy) {
  const std::string root = Machine();
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a == "DIR") a = root;
  }
  const RunResult r = Winhost(args);
  EXPECT_EQ(2, r.exitCode);
  EXPECT_NE(std::string::npos, r.err.find(GetParam().message)) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    All, BadArguments,
    testing::Values(BadCall{"no_verb", {}, "usage: winhost VERB"},
                    BadCall{"unknown_verb", {"frobnicate"}, "unknown verb 'frobnicate'"},
                    BadCall{"create_without_dir", {"create"}, "DIR is missing"},
                    BadCall{"unknown_version", {"create", "x", "--version", "4.0"}, "unknown Windows version '4.0'"},
                    BadCall{"unknown_arch", {"create", "x", "--arch", "arm"}, "--arch takes x64 or x86"},
                    BadCall{"xp_has_no_x64", {"create", "x", "--version", "5.1", "--arch", "x64"}, "no x64 edition"},
                    BadCall{"option_without_value", {"create", "x", "--locale"}, "--locale needs a value"},
                    BadCall{"unknown_option", {"create", "x", "--fast"}, "unknown option '--fast'"},
                    BadCall{"not_a_machine", {"reg", "/nonexistent", "query", "HKLM"}, "is not a machine"},
                    BadCall{"unknown_reg_command", {"reg", "DIR", "list"}, "unknown reg command 'list'"},
                    BadCall{"unknown_root", {"reg", "DIR", "query", "HKXX\\Software"}, "does not start with HKLM"},
                    BadCall{"unknown_type", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_TEXT", "1"}, "unknown type"},
                    BadCall{"dword_too_large", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_DWORD", "0x100000000"},
                            "is not a number"},
                    BadCall{"odd_hex", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_BINARY", "abc"}, "hex digits"},
                    BadCall{"set_without_data", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_SZ"}, "wrong number"},
                    BadCall{"journal_without_dir", {"journal"}, "DIR is missing"},
                    BadCall{"restart_with_two_dirs", {"restart", "DIR", "DIR"}, "too many arguments"}),
    [](const testing::TestParamInfo<BadCall>& info) { return std::string(info.param.what); });

TEST(WinhostHelp, EveryVerbHasHelp) {
  for (const char* verb : {"create", "reg", "restart", "journal"}) {
    const RunResult r = Winhost({verb, "--help"});
    EXPECT_EQ(0, r.exitCode) << verb;
    EXPECT_EQ(0u, r.out.find(std::string("usage: winhost ") + verb)) << r.out;
  }
  const RunResult r = Winhost({"--help"});
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.out.find("journal")) << r.out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Scratch, RestartCarriesOutPendingRenamesInOrderAndClearsThem) {
  const std::string root = Machine();
  setenv("WINHOST_ROOT", root.c_str(), 1);  // this process joins the machine to schedule the operations
  const std::string c = root + "/drives/c/";
  for (const char* file : {"new.dll", "Windows/System32/app.dll", "temp.txt", "keep.txt", "old.txt", "a.txt",
                           "Full/inside.txt"}) {
    fs::create_directories(fs::path(c + file).parent_path());
    std::ofstream(c + file) << file;
  }
  fs::create_directories(c + "EmptyDir");

  struct Scheduled {
    const char16_t* source;
    const char16_t* target;
    DWORD flags;
  };
  const Scheduled operations[] = {
      {u"C:\\NEW.dll", u"C:\\Windows\\System32\\app.dll", MOVEFILE_REPLACE_EXISTING},  // replaces
      {u"C:\\temp.txt", u"C:\\keep.txt", 0},                                            // no !: the target stays
      {u"C:\\old.txt", nullptr, 0},                                                    // deletion
      {u"C:\\EmptyDir", nullptr, 0},                                                   // an empty folder goes
      {u"C:\\Full", nullptr, 0},                                                       // a full one stays
      {u"C:\\a.txt", u"C:\\b.txt", 0},                                                 // in order:
      {u"C:\\b.txt", u"C:\\c.txt", 0},                                                 // a -> b -> c
  };
  for (const Scheduled& op : operations) {
    ASSERT_TRUE(MoveFileExW(op.source, op.target, op.flags | MOVEFILE_DELAY_UNTIL_REBOOT));
  }
  ASSERT_TRUE(fs::exists(c + "old.txt")) << "nothing happens before the restart";

  const RunResult r = Winhost({"restart", root});
  EXPECT_EQ(1, r.exitCode) << "two operations could not be carried out";
  EXPECT_EQ("new.dll", ReadFile(c + "Windows/System32/app.dll"));
  EXPECT_FALSE(fs::exists(c + "new.dll"));
  EXPECT_EQ("keep.txt", ReadFile(c + "keep.txt"));
  EXPECT_TRUE(fs::exists(c + "temp.txt"));
  EXPECT_FALSE(fs::exists(c + "old.txt"));
  EXPECT_FALSE(fs::exists(c + "EmptyDir"));
  EXPECT_TRUE(fs::exists(c + "Full/inside.txt"));
  EXPECT_EQ("a.txt", ReadFile(c + "c.txt"));
  EXPECT_FALSE(fs::exists(c + "a.txt") || fs::exists(c + "b.txt"));
  EXPECT_NE(std::string::npos, r.out.find("moved C:\\NEW.dll -> C:\\Windows\\System32\\app.dll\n")) << r.out;
  EXPECT_NE(std::string::npos, r.err.find("cannot move C:\\temp.txt -> C:\\keep.txt")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("cannot delete C:\\Full")) << r.err;

  const RunResult query = Winhost({"reg", root, "query", "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager"});
  EXPECT_EQ(std::string::npos, query.out.find("PendingFileRenameOperations")) << query.out;
  // A second restart finds nothing to do; both are in the journal.
  EXPECT_EQ(0, Winhost({"restart", root}).exitCode);
  const RunResult journal = Winhost({"journal", root});
  size_t restarts = 0;
  for (size_t at = 0; (at = journal.out.find("\trestart\t", at)) != std::string::npos; ++at) ++restarts;
  EXPECT_EQ(2u, restarts) << journal.out;
}

// Only services and drivers with boot, system or automatic start run after a restart, drivers first;
// a driver only when its file is on the machine, a service when its program starts.
TEST_F(Scratch, RestartStartsWhatStartsAutomatically) {
  const std::string root = Machine();
  const std::string c = root + "/drives/c/";
  for (const char* file : {"Windows/System32/drivers/bootdrv.sys", "Windows/System32/drivers/sysdrv.sys"}) {
    fs::create_directories(fs::path(c + file).parent_path());
    std::ofstream(c + file) << file;
  }
  fs::create_directories(c + "Svc");
  fs::copy_file(PROCESS_CHILD, c + "Svc/svc.exe");
  struct Service {
    const char* name;
    const char* type;  // empty: no Type value
    const char* start;
    const char* imagePath;  // empty: no ImagePath value
  };
  const Service services[] = {
      {"AutoSvc", "0x10", "2", "\"C:\\Svc\\svc.exe\" service AutoSvc"},
      {"DemandSvc", "0x10", "3", "C:\\Svc\\svc.exe service DemandSvc"},
      {"DisabledSvc", "0x10", "4", "C:\\Svc\\svc.exe service DisabledSvc"},
      {"BootDrv", "1", "0", ""},                              // System32\drivers\<name>.sys
      {"SysDrv", "1", "1", "System32\\drivers\\sysdrv.sys"},  // below the Windows folder
      {"GoneDrv", "1", "1", "System32\\drivers\\gone.sys"},
      {"MissingSvc", "0x10", "2", "C:\\Svc\\missing.exe"},
      {"NotAService", "", "2", "C:\\Svc\\svc.exe service NotAService"},  // a key without Type, as Eventlog's
  };
  for (const Service& s : services) {
    const std::string key = std::string("HKLM\\SYSTEM\\CurrentControlSet\\Services\\") + s.name;
    ASSERT_EQ(0, Winhost({"reg", root, "set", key, "Start", "REG_DWORD", s.start}).exitCode);
    if (*s.type) {
      ASSERT_EQ(0, Winhost({"reg", root, "set", key, "Type", "REG_DWORD", s.type}).exitCode);
    }
    if (*s.imagePath) {
      ASSERT_EQ(0, Winhost({"reg", root, "set", key, "ImagePath", "REG_EXPAND_SZ", s.imagePath}).exitCode);
    }
  }

  const RunResult r = Winhost({"restart", root});
  EXPECT_EQ(1, r.exitCode) << "a driver and a service could not start";
  EXPECT_EQ("started BootDrv\nstarted SysDrv\nstarted AutoSvc\n", r.out);
  EXPECT_EQ("winhost restart: cannot start GoneDrv (Windows error 2)\n"
            "winhost restart: cannot start MissingSvc (Windows error 2)\n",
            r.err);
  std::vector<std::string> running;
  for (const auto& entry : fs::directory_iterator(root + "/run/services")) running.push_back(entry.path().filename());
  std::sort(running.begin(), running.end());
  EXPECT_EQ(std::vector<std::string>({"AUTOSVC", "BOOTDRV", "SYSDRV"}), running);
}

struct EnvCase {
  const char* what;
  std::vector<std::string> machine;
  bool program64;
  std::vector<std::pair<std::string, std::string>> expected;  // value "" means absent
};

class Environments : public Scratch, public testing::WithParamInterface<EnvCase> {};

TEST_P(Environments, FollowTheMachineAndTheProgram) {
  // Each test runs in a process of its own, which may belong to the machine it makes.
  setenv("WINHOST_ROOT", Machine(GetParam().machine).c_str(), 1);
  const winhost::Environment env = winhost::MachineEnvironment(GetParam().program64);
  for (const auto& [name, value] : GetParam().expected) {
    const auto it = std::find_if(env.begin(), env.end(), [&](const auto& e) { return e.first == name; });
    EXPECT_EQ(value, it == env.end() ? "" : it->second) << name;
  }
  EXPECT_EQ("C:\\Windows\\TEMP %unknown\\x", winhost::ExpandVariables(env, "%windir%\\TEMP %unknown\\x"))
      << "the expansion keeps what it does not know";
}

INSTANTIATE_TEST_SUITE_P(
    Machines, Environments,
    testing::Values(
        EnvCase{"x64_program_on_windows7",
                {},
                true,
                {{"ProgramFiles", "C:\\Program Files"},
                 {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
                 {"CommonProgramFiles", "C:\\Program Files\\Common Files"},
                 {"SystemRoot", "C:\\Windows"},
                 {"windir", "C:\\Windows"},
                 {"SystemDrive", "C:"},
                 {"TEMP", "C:\\Users\\Administrator\\AppData\\Local\\Temp"},
                 {"TMP", "C:\\Users\\Administrator\\AppData\\Local\\Temp"},
                 {"Path", "C:\\Windows\\system32;C:\\Windows;C:\\Windows\\System32\\Wbem"},
                 {"ALLUSERSPROFILE", "C:\\ProgramData"},
                 {"USERPROFILE", "C:\\Users\\Administrator"},
                 {"APPDATA", "C:\\Users\\Administrator\\AppData\\Roaming"},
                 {"COMPUTERNAME", "WINHOST"},
                 {"ComSpec", "C:\\Windows\\system32\\cmd.exe"},
                 {"PROCESSOR_ARCHITECTURE", "AMD64"},
                 {"PROCESSOR_ARCHITEW6432", ""}}},
        EnvCase{"x86_program_on_windows7",
                {},
                false,
                {{"ProgramFiles", "C:\\Program Files (x86)"},
                 {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
                 {"ProgramW6432", "C:\\Program Files"},
                 {"CommonProgramFiles", "C:\\Program Files (x86)\\Common Files"},
                 {"PROCESSOR_ARCHITECTURE", "x86"},
                 {"PROCESSOR_ARCHITEW6432", "AMD64"}}},
        EnvCase{"windows_xp",
                {"--version", "5.1", "--arch", "x86"},
                false,
                {{"ProgramFiles", "C:\\Program Files"},
                 {"ProgramFiles(x86)", ""},
                 {"ALLUSERSPROFILE", "C:\\Documents and Settings\\All Users"},
                 {"USERPROFILE", "C:\\Documents and Settings\\Administrator"},
                 {"TEMP", "C:\\Documents and Settings\\Administrator\\Local Settings\\Temp"},
                 {"PROCESSOR_ARCHITECTURE", "x86"},
                 {"PROCESSOR_ARCHITEW6432", ""}}}),
    [](const testing::TestParamInfo<EnvCase>& info) { return std::string(info.param.what); });

}  // namespace
