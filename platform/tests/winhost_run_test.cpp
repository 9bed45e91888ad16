// winhost run and the RunOnce step of winhost restart, end to end through the tool.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the tool through the shell; its exit code and standard output.
int Tool(const std::string& arguments, std::string* output = nullptr) {
  FILE* pipe = popen((std::string(WINHOST_TOOL) + " " + arguments + " 2>/dev/null").c_str(), "r");
  std::string text;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  const int status = pipe ? pclose(pipe) : -1;
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class WinhostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/winhost-run-XXXXXX";
    base_ = mkdtemp(pattern);
    machine_ = base_ / "m";
  }
  void TearDown() override { fs::remove_all(base_); }
  fs::path C(const std::string& relative) const { return machine_ / "drives" / "c" / relative; }

  fs::path base_, machine_;
};

TEST_F(WinhostRun, RunsProgramsOfTheMachineWithTheirExitCodes) {
  ASSERT_EQ(Tool("create " + machine_.string()), 0);
  EXPECT_TRUE(fs::exists(C("Windows/System32/cmd.exe")));
  EXPECT_TRUE(fs::exists(C("Windows/SysWOW64/regedit.exe")));

  EXPECT_EQ(Tool("run " + machine_.string() + " --cd 'C:\\Windows' -- cmd.exe /q /c 'echo a ^& b >> \"C:\\out.txt\"'"), 0);
  EXPECT_EQ(Read(C("out.txt")), "a & b \r\n");
  EXPECT_EQ(Tool("run " + machine_.string() + " -- cmd /c exit 2"), 2);
  EXPECT_EQ(Tool("run " + machine_.string() + " -- 'C:\\Windows\\System32\\cmd.exe' /c exit 7"), 7);
  EXPECT_EQ(Tool("run " + machine_.string() + " -- cmd /c nosuch"), 255);  // 9009 does not fit
  EXPECT_EQ(Tool("run " + machine_.string() + " -- nosuch"), 1);

  // The machine's environment, and the bitness asked for.
  std::string out;
  EXPECT_EQ(Tool("run " + machine_.string() + " --64 -- /bin/sh -c 'echo $windir $PROCESSOR_ARCHITECTURE'", &out), 0);
  EXPECT_EQ(out, "C:\\Windows AMD64\n");
  EXPECT_EQ(Tool("run " + machine_.string() + " -- /bin/sh -c 'echo $PROCESSOR_ARCHITECTURE'", &out), 0);
  EXPECT_EQ(out, "x86\n");

  EXPECT_EQ(Tool("run " + machine_.string() + " cmd"), 2);  // no -- PROGRAM
  const fs::path x86 = base_ / "x86";
  ASSERT_EQ(Tool("create " + x86.string() + " --arch x86"), 0);
  EXPECT_FALSE(fs::exists(x86 / "drives/c/Windows/SysWOW64/cmd.exe"));
  EXPECT_EQ(Tool("run " + x86.string() + " --64 -- cmd /c exit 0"), 1);
}

TEST_F(WinhostRun, PassesTheHostDisplayOn) {
  ASSERT_EQ(Tool("create " + machine_.string()), 0);
  const std::string show = "run " + machine_.string() +
                           " -- /bin/sh -c 'echo $DISPLAY,$WAYLAND_DISPLAY,$XDG_RUNTIME_DIR,$XAUTHORITY,$QT_QPA_PLATFORM,$HOME'";
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XAUTHORITY", "QT_QPA_PLATFORM", "HOME"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }

  std::string out;
  EXPECT_EQ(Tool(show, &out), 0);
  EXPECT_EQ(out, ",,,,,\n");  // no display on the host, none in the machine

  setenv("DISPLAY", ":7", 1);
  setenv("WAYLAND_DISPLAY", "wayland-1", 1);
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("HOME", base_.c_str(), 1);
  EXPECT_EQ(Tool(show, &out), 0);
  EXPECT_EQ(out, ":7,wayland-1,/run/user/1000,,offscreen,\n");  // the host's HOME stays outside
  // X clients look for their authority under HOME, which a Windows program has not: it is named.
  std::ofstream(base_ / ".Xauthority") << "cookie";
  EXPECT_EQ(Tool(show, &out), 0);
  EXPECT_EQ(out, ":7,wayland-1,/run/user/1000," + (base_ / ".Xauthority").string() + ",offscreen,\n");
  setenv("XAUTHORITY", "/elsewhere/auth", 1);
  EXPECT_EQ(Tool(show, &out), 0);
  EXPECT_EQ(out, ":7,wayland-1,/run/user/1000,/elsewhere/auth,offscreen,\n");

  for (const char* name : names) unsetenv(name);
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(WinhostRun, RestartRunsEachRunOnceCommandOnce) {
  ASSERT_EQ(Tool("create " + machine_.string()), 0);
  // Entries in both views, as 64-bit and 32-bit programs write them.
  std::ofstream(C("runonce.reg"), std::ios::binary)
      << "REGEDIT4\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce]\r\n"
         "\"First\"=\"cmd.exe /q /c echo first >> \\\"C:\\\\runonce.txt\\\"\"\r\n"
         "\"!Later\"=\"cmd.exe /q /c echo deleted after >> \\\"C:\\\\runonce.txt\\\"\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce]\r\n"
         "\"MarlowenSetup\"=\"cmd.exe /q /c echo thirty-two >> \\\"C:\\\\runonce.txt\\\"\"\r\n";
  ASSERT_EQ(Tool("run " + machine_.string() + " -- regedit /s C:\\runonce.reg"), 0);

  std::string out;
  EXPECT_EQ(Tool("restart " + machine_.string(), &out), 0);
  EXPECT_NE(out.find("runonce MarlowenSetup: "), std::string::npos) << out;
  const std::string once = Read(C("runonce.txt"));
  EXPECT_NE(once.find("first \r\n"), std::string::npos) << once;
  EXPECT_NE(once.find("deleted after \r\n"), std::string::npos) << once;
  EXPECT_NE(once.find("thirty-two \r\n"), std::string::npos) << once;

  // The values are gone: a second restart runs nothing.
  EXPECT_EQ(Tool("restart " + machine_.string(), &out), 0);
  EXPECT_EQ(out.find("runonce"), std::string::npos) << out;
  EXPECT_EQ(Read(C("runonce.txt")), once);
}

}  // namespace
