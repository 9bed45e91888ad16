// The winhost tool end to end: machines it makes, its registry commands, its argument checks, and
// the environment a made machine gives its programs.
#include <windows.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <winhost/machine.h>
#include <winhost/machine_environment.h>

#include "utf16.h"

#include "winhost_tool.h"

namespace {

namespace fs = std::filesystem;
using winhost::test::ReadFile;
using winhost::test::RunResult;
using winhost::test::Scratch;
using winhost::test::Winhost;

bool HasFolder(const std::string& root, const std::string& path) {
  return fs::is_directory(root + "/drives/c/" + path);
}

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
  winhost::MachineSettings s;
  std::string problem;
  ASSERT_EQ(winhost::MachineState::Machine, winhost::ReadSettings(root, &s, &problem)) << problem;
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
  EXPECT_NE(std::string::npos, r.err.find("exists and is not an empty folder")) << r.err;
  EXPECT_EQ((std::vector<std::string>{"busy", "busy/something"}), winhost::test::Listing(dir_));
}

TEST_F(Scratch, CreateSaysWhatItMadeAndFillsAnEmptyFolder) {
  fs::create_directories(dir_ + "/empty");
  const RunResult r = Winhost({"create", dir_ + "/empty", "--version", "5.1", "--arch", "x86", "--locale", "DE-at"});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("made a machine in " + dir_ + "/empty: Microsoft Windows XP (5.1), x86, locale de-AT\n", r.out);
  EXPECT_TRUE(fs::exists(dir_ + "/empty/registry.db"));
  EXPECT_EQ((std::vector<std::string>{"empty"}),
            std::vector<std::string>{fs::directory_iterator(dir_)->path().filename()})
      << "nothing is left beside the machine";
}

// A disk that fills up at different points of `create` (the file size limit stands in for it): the
// machine is made whole or not at all, and nothing is left in the way of the next try.
class CreateOnAFullDisk : public Scratch, public testing::WithParamInterface<int> {};

TEST_P(CreateOnAFullDisk, LeavesNothingBehind) {
  const std::string target = dir_ + "/parent/machine";
  const std::string limited = "trap '' XFSZ; ulimit -f " + std::to_string(GetParam()) + "; exec \"$0\" \"$@\"";
  const RunResult r = winhost::test::Run({"/bin/sh", "-c", limited, WINHOST_TOOL, "create", target});
  EXPECT_EQ(1, r.exitCode) << r.out << r.err;
  EXPECT_NE(std::string::npos, r.err.find("; nothing was made")) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_TRUE(winhost::test::Listing(dir_).empty()) << "left behind: " << winhost::test::Listing(dir_)[0];

  const RunResult again = Winhost({"create", target});
  EXPECT_EQ(0, again.exitCode) << again.err;
}

// In 512-byte blocks: nothing at all, the settings but no registry, part of the registry, the registry
// but not every system program.
INSTANTIATE_TEST_SUITE_P(Limits, CreateOnAFullDisk, testing::Values(0, 4, 40, 2048));

TEST_F(Scratch, KilledCreatesFolderIsRemovedByTheNext) {
  // SIGKILL cannot be caught: the folder of a create killed at work stays until the next create of
  // the same machine finds its maker gone.
  const std::string target = dir_ + "/machine";
  std::string leftover;
  for (int attempt = 0; attempt < 20 && leftover.empty(); ++attempt) {
    const pid_t child = fork();
    if (child == 0) {
      execl(WINHOST_TOOL, WINHOST_TOOL, "create", target.c_str(), nullptr);
      _exit(127);
    }
    while (leftover.empty() && waitpid(child, nullptr, WNOHANG) == 0) {
      for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().rfind(".machine.creating-", 0) == 0 && fs::exists(entry.path() / "drives"))
          leftover = entry.path().string();
    }
    if (!leftover.empty()) kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (leftover.empty()) fs::remove_all(target);
  }
  ASSERT_FALSE(leftover.empty()) << "the create was never seen at work";
  ASSERT_TRUE(fs::exists(leftover));

  const RunResult again = Winhost({"create", target});
  EXPECT_EQ(0, again.exitCode) << again.err;
  EXPECT_NE(std::string::npos,
            again.err.find("create: removed " + leftover + ", left by a create that was stopped before it finished"))
      << again.err;
  EXPECT_EQ((std::vector<std::string>{"machine"}),
            std::vector<std::string>{fs::directory_iterator(dir_)->path().filename()});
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
  EXPECT_NE(std::string::npos, r.err.find("cannot open the key: The system cannot find the file specified. (2)"))
      << r.err;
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

TEST_F(Scratch, RegTakesWordsAfterTheSeparatorAsData) {
  const std::string root = Machine();
  const std::string key = "HKLM\\SOFTWARE\\Vendor";
  ASSERT_EQ(0, Winhost({"reg", root, "set", key, "help", "REG_SZ", "--", "-h"}).exitCode);
  ASSERT_EQ(0, Winhost({"reg", root, "--32", "set", key, "dashes", "REG_MULTI_SZ", "--", "--x\\0--32"}).exitCode);
  ASSERT_EQ(0, Winhost({"reg", root, "set", key, "--", "-name", "REG_SZ", ""}).exitCode);
  EXPECT_EQ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\n    help    REG_SZ    -h\n    -name    REG_SZ    \n",
            Winhost({"reg", root, "query", key}).out);
  EXPECT_EQ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\n    dashes    REG_MULTI_SZ    --x\\0--32\n",
            Winhost({"reg", root, "query", key, "--32"}).out);
  // Before the separator -h asks for help, and nothing is set.
  const RunResult help = Winhost({"reg", root, "set", key, "other", "REG_SZ", "-h"});
  EXPECT_EQ(0u, help.out.find("usage: winhost reg")) << help.out;
  EXPECT_EQ(std::string::npos, Winhost({"reg", root, "query", key}).out.find("other"));
}

// Names past Windows' limits are refused; one that an older registry holds all the same is listed
// with everything after it.
TEST_F(Scratch, RegRefusesNamesPastTheLimitsAndListsEverything) {
  const std::string root = Machine();
  const std::string key = "HKLM\\SOFTWARE\\Old";
  RunResult r = Winhost({"reg", root, "set", key + "\\" + std::string(256, 'k'), "v", "REG_SZ", "x"});
  EXPECT_EQ(1, r.exitCode);
  EXPECT_NE(std::string::npos, r.err.find("cannot create the key: The parameter is incorrect. (87)")) << r.err;
  r = Winhost({"reg", root, "set", key, std::string(16384, 'v'), "REG_SZ", "x"});
  EXPECT_EQ(1, r.exitCode);
  EXPECT_NE(std::string::npos, r.err.find("cannot set the value: The parameter is incorrect. (87)")) << r.err;

  for (const char* sub : {"A", "Z"})
    ASSERT_EQ(0, Winhost({"reg", root, "set", key + "\\" + sub, "v", "REG_SZ", sub}).exitCode);
  ASSERT_EQ(0, Winhost({"reg", root, "set", key, "last", "REG_SZ", "after"}).exitCode);
  // What an older registry may hold: a 300-character key name and a 17,000-character value name,
  // stored as the registry stores names (UTF-16 code units; the upper case big-endian for comparing).
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open((root + "/registry.db").c_str(), &db));
  auto blobs = [](const std::u16string& name) {
    std::string units(reinterpret_cast<const char*>(name.data()), name.size() * 2), folded;
    for (char16_t c : name)
      folded += {static_cast<char>(utf16::ToUpper(c) >> 8), static_cast<char>(utf16::ToUpper(c) & 0xFF)};
    return std::make_pair(units, folded);
  };
  const auto [keyName, keyFolded] = blobs(std::u16string(300, u'm'));
  const auto [valueName, valueFolded] = blobs(std::u16string(17000, u'n'));
  sqlite3_stmt* stmt = nullptr;
  const char* sql =
      "INSERT INTO keys(parent, name, folded, written) SELECT id, ?1, ?2, 0 FROM keys WHERE folded = ?5;"
      "INSERT INTO vals(key, name, folded, type, data) SELECT id, ?3, ?4, 1, x'6100' FROM keys WHERE folded = ?5";
  const auto [oldName, oldFolded] = blobs(u"Old");
  for (const char* tail = sql; *tail;) {
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, tail, -1, &stmt, &tail));
    for (auto [index, bytes] :
         {std::pair{1, &keyName}, {2, &keyFolded}, {3, &valueName}, {4, &valueFolded}, {5, &oldFolded}}) {
      const int parameter = sqlite3_bind_parameter_index(stmt, ("?" + std::to_string(index)).c_str());
      if (parameter)
        sqlite3_bind_blob(stmt, parameter, bytes->data(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(SQLITE_DONE, sqlite3_step(stmt)) << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);

  r = Winhost({"reg", root, "query", key});
  EXPECT_EQ(0, r.exitCode) << r.err;
  const std::string full = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Old";
  EXPECT_EQ(full + "\n    last    REG_SZ    after\n    " + std::string(17000, 'n') + "    REG_SZ    a\n\n" + full +
                "\\A\n" + full + "\\" + std::string(300, 'm') + "\n" + full + "\\Z\n",
            r.out);
  // The key past the limit cannot be opened to export it: that is said, and the rest is exported.
  r = Winhost({"reg", root, "export", key});
  EXPECT_EQ(1, r.exitCode);
  EXPECT_NE(std::string::npos,
            r.err.find(std::string(300, 'm') + ": cannot open the key: The parameter is incorrect. (87)"))
      << r.err;
  EXPECT_NE(std::string::npos, r.out.find(full + "\\Z\n    v    REG_SZ    Z\n")) << r.out;
}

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
    testing::Values(
        BadCall{"no_verb", {}, "usage: winhost VERB"},
        BadCall{"unknown_verb", {"frobnicate"}, "unknown verb 'frobnicate'"},
        BadCall{"create_without_dir", {"create"}, "DIR is missing"},
        BadCall{"unknown_version", {"create", "x", "--version", "4.0"}, "unknown Windows version '4.0'"},
        BadCall{"unknown_arch", {"create", "x", "--arch", "arm"}, "--arch takes x64 or x86"},
        BadCall{"xp_has_no_x64", {"create", "x", "--version", "5.1", "--arch", "x64"}, "no x64 edition"},
        BadCall{"option_without_value", {"create", "x", "--locale"}, "--locale needs a value"},
        BadCall{"unknown_option", {"create", "x", "--fast"}, "unknown option '--fast'"},
        BadCall{"unknown_short_option",
                {"reg", "DIR", "set", "HKLM\\X", "v", "REG_SZ", "-x"},
                "unknown option '-x' (words that start with - go after --)"},
        BadCall{"option_twice", {"create", "x", "--arch", "x86", "--arch=x64"}, "--arch is given twice"},
        BadCall{"flag_with_value", {"run", "DIR", "--64=yes", "--", "cmd"}, "--64 takes no value"},
        BadCall{"unknown_locale", {"create", "x", "--locale", "xx-YY"}, "unknown locale 'xx-YY'"},
        BadCall{"key_not_utf8", {"reg", "DIR", "query", "HKLM\\Caf\xE9"}, "'Caf\\xE9' is not valid UTF-8"},
        BadCall{"value_name_not_utf8", {"reg", "DIR", "set", "HKLM\\X", "\xC3", "REG_SZ", "a"}, "is not valid UTF-8"},
        BadCall{"data_not_utf8", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_SZ", "\xED\xA0\x80"}, "is not valid UTF-8"},
        BadCall{"run_program_not_utf8", {"run", "DIR", "--", "cmd", "/c", "echo", "\xFF"}, "is not valid UTF-8"},
        BadCall{"not_a_machine",
                {"reg", "/nonexistent", "query", "HKLM"},
                "'/nonexistent' is not a machine: it has no machine.conf"},
        BadCall{"unknown_reg_command", {"reg", "DIR", "list"}, "unknown reg command 'list'"},
        BadCall{"unknown_root", {"reg", "DIR", "query", "HKXX\\Software"}, "does not start with HKLM"},
        BadCall{"unknown_type", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_TEXT", "1"}, "unknown type"},
        BadCall{
            "dword_too_large", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_DWORD", "0x100000000"}, "is not a number"},
        BadCall{"odd_hex", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_BINARY", "abc"}, "hex digits"},
        BadCall{"set_without_data", {"reg", "DIR", "set", "HKLM\\X", "v", "REG_SZ"}, "wrong number"},
        BadCall{"journal_without_dir", {"journal"}, "DIR is missing"},
        BadCall{"restart_with_two_dirs", {"restart", "DIR", "DIR"}, "too many arguments"}),
    [](const testing::TestParamInfo<BadCall>& info) { return std::string(info.param.what); });

TEST(WinhostHelp, EveryVerbHasHelp) {
  for (const char* verb : {"create", "reg", "restart", "journal", "run", "check"}) {
    for (const char* help : {"--help", "-h"}) {
      const RunResult r = Winhost({verb, "x", help});
      EXPECT_EQ(0, r.exitCode) << verb;
      EXPECT_EQ(0u, r.out.find(std::string("usage: winhost ") + verb)) << r.out;
    }
  }
  const RunResult r = Winhost({"--help"});
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.out.find("journal")) << r.out;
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
