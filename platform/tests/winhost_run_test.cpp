// winhost run and the RunOnce step of winhost restart, end to end through the tool.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "winhost_tool.h"

namespace {

namespace fs = std::filesystem;
using winhost::test::ChildProcess;
using winhost::test::ReadFile;
using winhost::test::RunResult;
using winhost::test::Winhost;

class WinhostRun : public winhost::test::Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    machine_ = Machine();
  }
  std::string C(const std::string& relative) const { return machine_ + "/drives/c/" + relative; }
  RunResult RunIn(const std::vector<std::string>& program, const std::vector<std::string>& options = {}) const {
    std::vector<std::string> args = {"run", machine_};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    args.insert(args.end(), program.begin(), program.end());
    return Winhost(args);
  }

  std::string machine_;
};

TEST_F(WinhostRun, RunsProgramsOfTheMachineWithTheirExitCodes) {
  EXPECT_TRUE(fs::exists(C("Windows/System32/cmd.exe")));
  EXPECT_TRUE(fs::exists(C("Windows/SysWOW64/regedit.exe")));

  EXPECT_EQ(
      0, RunIn({"cmd.exe", "/q", "/c", "echo", "a", "^&", "b", ">>", "C:\\out.txt"}, {"--cd", "C:\\Windows"}).exitCode);
  EXPECT_EQ("a & b \r\n", ReadFile(C("out.txt")));
  EXPECT_EQ(2, RunIn({"cmd", "/c", "exit", "2"}).exitCode);
  EXPECT_EQ(7, RunIn({"C:\\Windows\\System32\\cmd.exe", "/c", "exit", "7"}).exitCode);
  EXPECT_EQ(255, RunIn({"cmd", "/c", "nosuch"}).exitCode);  // 9009 does not fit
  const RunResult missing = RunIn({"nosuch"});
  EXPECT_EQ(1, missing.exitCode);
  EXPECT_EQ("winhost: run: cannot start nosuch: The system cannot find the file specified. (2)\n", missing.err);

  // The machine's environment, and the bitness asked for.
  RunResult r = RunIn({"/bin/sh", "-c", "echo $windir $PROCESSOR_ARCHITECTURE"}, {"--64"});
  EXPECT_EQ("C:\\Windows AMD64\n", r.out);
  r = RunIn({"/bin/sh", "-c", "echo $PROCESSOR_ARCHITECTURE"});
  EXPECT_EQ("x86\n", r.out);
  // A faster clock goes to the program (and so on to the programs it starts); a speed that is no
  // positive number is refused.
  EXPECT_EQ("250\n", RunIn({"/bin/sh", "-c", "echo $WINHOST_CLOCK_SPEED"}, {"--clock-speed", "250"}).out);
  EXPECT_EQ("\n", RunIn({"/bin/sh", "-c", "echo $WINHOST_CLOCK_SPEED"}).out);
  for (const char* speed : {"0", "-3", "fast", ""})
    EXPECT_EQ(2, RunIn({"cmd", "/c", "exit", "0"}, {"--clock-speed", speed}).exitCode) << speed;

  EXPECT_EQ(2, Winhost({"run", machine_, "cmd"}).exitCode);  // no -- PROGRAM
  const std::string x86 = dir_ + "/x86";
  ASSERT_EQ(0, Winhost({"create", x86, "--arch", "x86"}).exitCode);
  EXPECT_FALSE(fs::exists(x86 + "/drives/c/Windows/SysWOW64/cmd.exe"));
  EXPECT_EQ(1, Winhost({"run", x86, "--64", "--", "cmd", "/c", "exit", "0"}).exitCode);
}

TEST_F(WinhostRun, PassesEveryArgumentAsItStands) {
  const std::vector<std::string> arguments = {"plain",
                                              "two words",
                                              "a \"quoted\" word",
                                              "\"",
                                              "back\\slash",
                                              "trailing\\",
                                              "\\\\server\\share\\",
                                              "",
                                              "-h",
                                              "--help",
                                              "--",
                                              "--cd",
                                              "tab\there",
                                              "Grüße €"};
  std::vector<std::string> program = {PROCESS_CHILD, "args"};
  program.insert(program.end(), arguments.begin(), arguments.end());
  const RunResult r = RunIn(program);
  EXPECT_EQ(0, r.exitCode) << r.err;
  std::string expected;
  for (const std::string& a : arguments) expected += a + "\n";
  EXPECT_EQ(expected, r.out);
}

// Killing the tool ends the program and the programs it started, as a console's Ctrl+C or its
// closing does, and the tool ends by the same signal.
class SignalsToRun : public WinhostRun, public testing::WithParamInterface<int> {};

std::vector<pid_t> MachineProcesses(const std::string& machine) {
  std::vector<pid_t> pids;
  std::error_code error;
  for (const auto& e : fs::directory_iterator(machine + "/run/processes", error)) {
    pids.push_back(static_cast<pid_t>(std::stol(e.path().filename().string())));
  }
  return pids;
}

bool Gone(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_P(SignalsToRun, EndTheProgramsAndTheTool) {
  fs::copy_file(PROCESS_CHILD, C("child.exe"));
  ChildProcess tool({WINHOST_TOOL, "run", machine_, "--", "cmd", "/c", "C:\\child.exe", "sleep"});
  ASSERT_TRUE(tool.started());
  std::vector<pid_t> programs;
  for (int i = 0; i < 1000 && programs.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    programs = MachineProcesses(machine_);
  }
  ASSERT_EQ(2u, programs.size()) << "cmd and the program it started";
  tool.Signal(GetParam());
  EXPECT_EQ(128 + GetParam(), tool.Wait()) << tool.ReadErrors();
  for (pid_t pid : programs) EXPECT_TRUE(Gone(pid)) << pid;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalsToRun, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(WinhostRun, PassesTheHostDisplayOn) {
  const std::vector<std::string> show = {
      "/bin/sh", "-c", "echo $DISPLAY,$WAYLAND_DISPLAY,$XDG_RUNTIME_DIR,$XAUTHORITY,$QT_QPA_PLATFORM,$HOME"};
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XAUTHORITY", "QT_QPA_PLATFORM", "HOME"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }

  EXPECT_EQ(",,,,,\n", RunIn(show).out);  // no display on the host, none in the machine

  setenv("DISPLAY", ":7", 1);
  setenv("WAYLAND_DISPLAY", "wayland-1", 1);
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("HOME", dir_.c_str(), 1);
  EXPECT_EQ(":7,wayland-1,/run/user/1000,,offscreen,\n", RunIn(show).out);  // the host's HOME stays outside
  // X clients look for their authority under HOME, which a Windows program has not: it is named.
  std::ofstream(dir_ + "/.Xauthority") << "cookie";
  EXPECT_EQ(":7,wayland-1,/run/user/1000," + dir_ + "/.Xauthority,offscreen,\n", RunIn(show).out);
  setenv("XAUTHORITY", "/elsewhere/auth", 1);
  EXPECT_EQ(":7,wayland-1,/run/user/1000,/elsewhere/auth,offscreen,\n", RunIn(show).out);

  for (const char* name : names) unsetenv(name);
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(WinhostRun, RestartRunsEachRunOnceCommandOnce) {
  // Entries in both views, as 64-bit and 32-bit programs write them.
  std::ofstream(C("runonce.reg"), std::ios::binary)
      << "REGEDIT4\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce]\r\n"
         "\"First\"=\"cmd.exe /q /c echo first >> \\\"C:\\\\runonce.txt\\\"\"\r\n"
         "\"!Later\"=\"cmd.exe /q /c echo deleted after >> \\\"C:\\\\runonce.txt\\\"\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce]\r\n"
         "\"MarlowenSetup\"=\"cmd.exe /q /c echo thirty-two >> \\\"C:\\\\runonce.txt\\\"\"\r\n";
  ASSERT_EQ(0, RunIn({"regedit", "/s", "C:\\runonce.reg"}).exitCode);

  RunResult r = Winhost({"restart", machine_});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_NE(r.out.find("runonce MarlowenSetup: "), std::string::npos) << r.out;
  const std::string once = ReadFile(C("runonce.txt"));
  EXPECT_NE(once.find("first \r\n"), std::string::npos) << once;
  EXPECT_NE(once.find("deleted after \r\n"), std::string::npos) << once;
  EXPECT_NE(once.find("thirty-two \r\n"), std::string::npos) << once;

  // The values are gone: a second restart runs nothing.
  r = Winhost({"restart", machine_});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ(r.out.find("runonce"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(C("runonce.txt")), once);
}

}  // namespace
