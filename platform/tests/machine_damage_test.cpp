// Damaged machines and folders that are no machines: every verb of winhost and every program of the
// host layer says what is wrong, fails, and makes and changes nothing there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "winhost_tool.h"

namespace {

namespace fs = std::filesystem;
using winhost::test::ChildProcess;
using winhost::test::Listing;
using winhost::test::ReadFile;
using winhost::test::RunResult;
using winhost::test::Winhost;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// machine.conf with one line replaced (removed when `with` is empty), or with a line added when `line`
// is empty.
void EditConf(const std::string& root, const std::string& line, const std::string& with) {
  std::string conf = ReadFile(root + "/machine.conf");
  const size_t at = line.empty() ? std::string::npos : conf.find(line + "\n");
  if (at == std::string::npos) {
    conf += with + "\n";
  } else {
    conf.replace(at, line.size() + 1, with.empty() ? "" : with + "\n");
  }
  Write(root + "/machine.conf", conf);
}

std::string RandomBytes(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

struct Damage {
  const char* what;
  void (*apply)(const std::string& root);
  int exitCode;         // of the verbs that work on the machine
  const char* message;  // what they say
  long registryError;   // what a program's registry calls get there: 1016 outside any machine, 1015 damaged
};

class DamagedMachines : public winhost::test::Scratch, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedMachines, SayWhatIsWrongFailAndMakeNothing) {
  const Damage& d = GetParam();
  const std::string root = Machine();
  d.apply(root);
  const std::vector<std::string> files = Listing(root);
  const std::string registry = ReadFile(root + "/registry.db"), conf = ReadFile(root + "/machine.conf");

  const std::vector<std::vector<std::string>> calls = {
      {"reg", root, "query", "HKLM\\SOFTWARE"},
      {"reg", root, "set", "HKLM\\SOFTWARE\\New", "v", "REG_SZ", "x"},
      {"run", root, "--", "cmd", "/c", "exit", "0"},
      {"restart", root},
      {"check", root},
  };
  for (const auto& call : calls) {
    const RunResult r = Winhost(call);
    EXPECT_EQ(d.exitCode, r.exitCode) << call[0] << ": " << r.out << r.err;
    EXPECT_NE(std::string::npos, (r.out + r.err).find(d.message)) << call[0] << ": " << r.out << r.err;
  }
  // A program of the layer pointed at the folder works outside any machine, or finds its registry
  // damaged; it says so once.
  setenv("WINHOST_ROOT", root.c_str(), 1);
  ChildProcess inside({REGISTRY_WORKER, "outside"});
  unsetenv("WINHOST_ROOT");
  const std::string error = std::to_string(d.registryError);
  EXPECT_EQ(error + " " + error + "\n", inside.ReadOutput());
  EXPECT_NE(std::string::npos, inside.ReadErrors().find(d.message));
  EXPECT_EQ(0, inside.Wait());

  EXPECT_EQ(files, Listing(root)) << "no file made or removed";
  EXPECT_EQ(registry, ReadFile(root + "/registry.db"));
  EXPECT_EQ(conf, ReadFile(root + "/machine.conf"));
}

INSTANTIATE_TEST_SUITE_P(
    All, DamagedMachines,
    testing::Values(
        Damage{"registry_empty", [](const std::string& r) { Write(r + "/registry.db", ""); }, 1,
               "registry.db is empty (0 bytes)", 1015},
        Damage{"registry_truncated",
               [](const std::string& r) { fs::resize_file(r + "/registry.db", fs::file_size(r + "/registry.db") / 2); },
               1, "registry.db is truncated", 1015},
        Damage{"registry_garbage",
               [](const std::string& r) { Write(r + "/registry.db", RandomBytes(fs::file_size(r + "/registry.db"))); },
               1, "registry.db is not an SQLite database", 1015},
        Damage{"registry_of_another_schema",
               [](const std::string& r) {
                 fs::remove(r + "/registry.db");
                 sqlite3* db = nullptr;
                 sqlite3_open((r + "/registry.db").c_str(), &db);
                 sqlite3_exec(db, "CREATE TABLE keys(id); CREATE TABLE vals(x)", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
               },
               1, "registry.db is an SQLite database, but not a registry", 1015},
        Damage{"registry_pages_overwritten",
               [](const std::string& r) {
                 std::fstream f(r + "/registry.db", std::ios::binary | std::ios::in | std::ios::out);
                 f.seekp(8192);
                 f << RandomBytes(8192);
               },
               1, "SQLite", 1015},
        Damage{"registry_missing", [](const std::string& r) { fs::remove(r + "/registry.db"); }, 1,
               "registry.db is missing", 1015},
        Damage{"conf_missing", [](const std::string& r) { fs::remove(r + "/machine.conf"); }, 2,
               "is not a machine: it has no machine.conf", 1016},
        Damage{"conf_empty", [](const std::string& r) { Write(r + "/machine.conf", ""); }, 2,
               "without the line 'winhost_machine = 1'", 1016},
        Damage{"conf_unknown_version", [](const std::string& r) { EditConf(r, "version = 6.1", "version = 99.9"); }, 1,
               "version = 99.9 is not a Windows version", 1016},
        Damage{"conf_unknown_arch", [](const std::string& r) { EditConf(r, "arch = x64", "arch = sparc"); }, 1,
               "arch = sparc is neither x64 nor x86", 1016},
        Damage{"conf_unknown_locale", [](const std::string& r) { EditConf(r, "locale = en-US", "locale = xx-YY"); }, 1,
               "locale = xx-YY is not a locale", 1016},
        Damage{"conf_unknown_setting", [](const std::string& r) { EditConf(r, "", "colour = blue"); }, 1,
               "unknown setting 'colour'", 1016},
        Damage{"conf_setting_missing", [](const std::string& r) { EditConf(r, "locale = en-US", ""); }, 1,
               "machine.conf has no 'locale' setting", 1016},
        Damage{"conf_xp_on_x64", [](const std::string& r) { EditConf(r, "version = 6.1", "version = 5.1"); }, 1,
               "Windows 5.1 has no x64 edition", 1016},
        Damage{"conf_newer_layout",
               [](const std::string& r) { EditConf(r, "winhost_machine = 1", "winhost_machine = 2"); }, 1,
               "winhost_machine = 2 is a layout this winhost does not know", 1016}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

}  // namespace
