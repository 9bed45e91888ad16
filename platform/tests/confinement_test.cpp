// A machine folder is data, not trust: what it stored for the restart (pending renames, run-once
// commands and the programs they start) acts only inside its drives, while the person running winhost
// may still name host paths on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "winhost_tool.h"

namespace {

namespace fs = std::filesystem;
using winhost::test::ReadFile;
using winhost::test::RunResult;
using winhost::test::Winhost;

const char kSessionManager[] = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char kRunOnce[] = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// A machine with files inside its drives, and host files beside it that it must not touch: one
// reached by its host path, one through a symbolic link in drive C:.
class Confinement : public winhost::test::Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    root_ = Machine();
    fs::create_directories(dir_ + "/outside");
    for (const std::string& file : {dir_ + "/victim", dir_ + "/outside/inner.txt", C("inside.txt"), C("a.txt")}) {
      std::ofstream(file) << "kept";
    }
    fs::create_directory_symlink(dir_ + "/outside", C("escape"));
  }
  std::string C(const std::string& relative) const { return root_ + "/drives/c/" + relative; }
  // Everything outside the machine, as it was made.
  void ExpectHostUntouched() const {
    EXPECT_EQ("kept", ReadFile(dir_ + "/victim"));
    EXPECT_EQ("kept", ReadFile(dir_ + "/outside/inner.txt"));
    EXPECT_EQ((std::vector<std::string>{"inner.txt"}), winhost::test::Listing(dir_ + "/outside"));
    EXPECT_FALSE(fs::exists(dir_ + "/moved"));
  }

  std::string root_;
};

TEST_F(Confinement, PendingRenamesActOnlyInsideTheDrives) {
  // Source and target as Windows records them; an empty target deletes.
  const std::vector<std::pair<std::string, std::string>> operations = {
      {"\\??\\" + dir_ + "/victim", ""},                      // a host path
      {"\\??\\C:\\escape\\inner.txt", ""},                    // out through a link
      {"\\??\\C:\\inside.txt", "!\\??\\" + dir_ + "/moved"},  // a file carried out
      {"\\??\\" + dir_ + "/victim", "\\??\\C:\\taken.txt"},   // a host file carried in
      {"\\??\\C:\\escape", ""},                               // the link itself leads out
      {"\\??\\C:\\a.txt", "\\??\\C:\\b.txt"},                 // inside: carried out
  };
  std::string list;
  for (const auto& [source, target] : operations) list += (list.empty() ? "" : "\\0") + source + "\\0" + target;
  ASSERT_EQ(0,
            Winhost({"reg", root_, "set", kSessionManager, "PendingFileRenameOperations", "REG_MULTI_SZ", "--", list})
                .exitCode);

  const RunResult r = Winhost({"restart", root_});
  EXPECT_EQ(1, r.exitCode);
  ExpectHostUntouched();
  EXPECT_EQ("kept", ReadFile(C("inside.txt")));
  EXPECT_FALSE(fs::exists(C("taken.txt")));
  EXPECT_TRUE(fs::is_symlink(C("escape")));
  EXPECT_EQ("kept", ReadFile(C("b.txt")));
  EXPECT_NE(std::string::npos,
            r.err.find("refused to delete " + dir_ + "/victim: it leads outside the machine's drives"))
      << r.err;
  EXPECT_NE(std::string::npos, r.err.find("refused to delete C:\\escape\\inner.txt")) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("moved C:\\a.txt -> C:\\b.txt")) << r.out;
}

TEST_F(Confinement, RunOnceCommandsAndTheirProgramsActOnlyInsideTheDrives) {
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"host", "/bin/rm -f " + dir_ + "/victim"},                // a host program
      {"redirected", "cmd /q /c echo x > " + dir_ + "/victim"},  // cmd writing to a host path
      {"linked", "cmd /q /c echo x > C:\\escape\\inner.txt"},    // ... or out through a link
      {"deleted", "cmd /q /c del /q C:\\escape\\inner.txt"},
      {"started", "cmd /q /c " + dir_ + "/wipe.exe"},  // cmd starting a host program
      {"inside", "cmd /q /c del /q C:\\inside.txt"},   // inside: carried out
  };
  {
    std::ofstream wipe(dir_ + "/wipe.exe");
    wipe << "#!/bin/sh\nrm -f " << dir_ << "/victim\n";
  }
  fs::permissions(dir_ + "/wipe.exe", fs::perms::owner_all);
  for (const auto& [name, command] : commands) {
    ASSERT_EQ(0, Winhost({"reg", root_, "set", kRunOnce, name, "REG_SZ", "--", command}).exitCode);
  }
  const RunResult r = Winhost({"restart", root_});
  EXPECT_EQ(1, r.exitCode) << "the host program cannot start";
  ExpectHostUntouched();
  EXPECT_FALSE(fs::exists(C("inside.txt")));
  EXPECT_NE(std::string::npos,
            r.out.find("runonce host: /bin/rm -f " + dir_ + "/victim: cannot start: Access is denied. (5)"))
      << r.out;
}

TEST_F(Confinement, HostPathsGivenOnTheCommandLineStayAllowed) {
  const RunResult r = Winhost({"run", root_, "--", "/bin/sh", "-c", "echo given > \"$0\"", dir_ + "/victim"});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("given\n", ReadFile(dir_ + "/victim"));
  // And a program it starts is not confined either.
  EXPECT_EQ(0, Winhost({"run", root_, "--", "cmd", "/q", "/c", "del", "/q", "C:\\escape\\inner.txt"}).exitCode);
  EXPECT_FALSE(fs::exists(dir_ + "/outside/inner.txt"));
}

}  // namespace
