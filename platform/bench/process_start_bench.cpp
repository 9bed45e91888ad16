// Process start benchmark: starting a trivial program of the machine and waiting for it, as the setup
// engine does once per log line, three ways in turns (one of each, again and again: 5 rounds of 200):
//   CreateProcessW   the host layer (search order, process table, handles), by bare name
//   cmd echo         cmd.exe /q /c echo LINE >> "log", which is what one log line costs
//   posix_spawn      the same trivial program started directly, the floor the host layer builds on
// Prints the minimum, median, 95th percentile and maximum of each in milliseconds, CreateProcessW's
// median as a ratio of posix_spawn's, and the load average at the start of each round.
#include <windows.h>
#include <winhost/machine.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
constexpr int kPerRound = 200;

void Report(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-14s min %6.3f   median %6.3f   p95 %6.3f   max %7.3f ms   (%zu runs)\n", name, ms.front(),
              ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), ms.size());
}

// One timed run of `once`, added to `ms`; a failed run ends the benchmark.
void Time(const std::function<bool()>& once, std::vector<double>& ms) {
  const auto start = std::chrono::steady_clock::now();
  if (!once()) {
    std::fprintf(stderr, "run %zu failed\n", ms.size());
    std::exit(1);
  }
  ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

std::string LoadAverage() {
  std::string load;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

bool RunLine(std::u16string line) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                      &si, &pi)) {
    return false;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code == 0;
}

}  // namespace

int main() {
  // A machine of its own, made before the host layer first reads WINHOST_ROOT.
  char pattern[] = "/tmp/winhost-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  winhost::WriteSettings(root, winhost::MachineSettings{});
  const std::string system32 = root + "/drives/c/Windows/System32", wow64 = root + "/drives/c/Windows/SysWOW64";
  fs::create_directories(system32);
  fs::create_directories(wow64);
  fs::create_directories(root + "/drives/c/Work");
  for (const std::string& folder : {system32, wow64}) {
    fs::copy_file(TRIVIAL_PROGRAM, folder + "/trivial.exe");
    fs::copy_file(CMD_PROGRAM, folder + "/cmd.exe");
  }
  setenv("WINHOST_ROOT", root.c_str(), 1);
  if (chdir((root + "/drives/c/Work").c_str()) != 0) return 1;

  const std::string program = wow64 + "/trivial.exe";
  const auto spawn = [&] {
    char* argv[] = {const_cast<char*>("trivial.exe"), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  std::vector<double> created, echoed, spawned;
  std::string loads;
  for (int round = 0; round < kRounds; ++round) {
    loads += (round ? " " : "") + LoadAverage();
    for (int i = 0; i < kPerRound; ++i) {
      Time([] { return RunLine(u"trivial.exe"); }, created);
      Time([] { return RunLine(u"cmd.exe /q /c echo a log line ^& more >> \"C:\\Work\\log.txt\""); }, echoed);
      Time(spawn, spawned);
    }
  }

  Report("CreateProcessW", created);
  Report("cmd echo", echoed);
  Report("posix_spawn", spawned);
  std::sort(created.begin(), created.end());
  std::sort(spawned.begin(), spawned.end());
  std::printf("CreateProcessW median / posix_spawn median: %.2f\n", created[created.size() / 2] / spawned[spawned.size() / 2]);
  std::printf("load average at the start of each round: %s\n", loads.c_str());
  std::printf("goal: CreateProcessW median at most 3 ms\n");
  fs::remove_all(root);
  return 0;
}
