// Process start benchmark: starting a trivial program of the machine and waiting for it, as the setup
// engine does once per log line, 1000 times each way:
//   CreateProcessW   the host layer (search order, process table, handles), by bare name
//   cmd echo         cmd.exe /q /c echo LINE >> "log", which is what one log line costs
//   posix_spawn      the same trivial program started directly, the floor the host layer builds on
// Prints the median and the 95th percentile of each in milliseconds.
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
#include <functional>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 1000;

void Report(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-14s median %6.3f ms   p95 %6.3f ms   (%zu runs)\n", name, ms[ms.size() / 2],
              ms[ms.size() * 95 / 100], ms.size());
}

std::vector<double> Measure(const std::function<bool()>& once) {
  std::vector<double> ms;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!once()) {
      std::fprintf(stderr, "run %d failed\n", i);
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return ms;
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

  const auto created = Measure([] { return RunLine(u"trivial.exe"); });
  const auto echoed = Measure([] { return RunLine(u"cmd.exe /q /c echo a log line ^& more >> \"C:\\Work\\log.txt\""); });
  const std::string program = wow64 + "/trivial.exe";
  const auto spawned = Measure([&] {
    char* argv[] = {const_cast<char*>("trivial.exe"), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  });

  Report("CreateProcessW", created);
  Report("cmd echo", echoed);
  Report("posix_spawn", spawned);
  std::printf("goal: CreateProcessW median at most 3 ms\n");
  fs::remove_all(root);
  return 0;
}
