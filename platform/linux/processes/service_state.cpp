// The run-time state of the machine's services: files under <root>/run.
#include "service_state.h"

#include <winhost/machine.h>
#include <winhost/processes.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "utf16.h"

namespace winhost::services {

namespace {

std::string RunFolder() {
  return MachineRoot() + "/run";
}

std::string FileName(std::u16string_view name) {
  return utf16::ToUtf8(utf16::ToUpper(name));
}

}  // namespace

std::string StateFolder() {
  return RunFolder() + "/services";
}
std::string ControlFolder() {
  return RunFolder() + "/service-control";
}
std::string StateFile(std::u16string_view name) {
  return StateFolder() + "/" + FileName(name);
}
std::string ControlFile(std::u16string_view name) {
  return ControlFolder() + "/" + FileName(name);
}

bool UsableName(std::u16string_view name) {
  return !name.empty() && name.find_first_of(u"\\/") == std::u16string_view::npos && name != u"." && name != u"..";
}

bool ReadState(std::u16string_view name, State& state) {
  std::ifstream in(StateFile(name));
  std::string pid;
  if (!std::getline(in, pid, '\t')) return false;
  if (pid == "driver\n" || pid == "driver") {
    state = State::Driver();
    return true;
  }
  state = State{};
  state.pid = static_cast<pid_t>(std::strtol(pid.c_str(), nullptr, 10));
  return state.pid > 0 && std::getline(in, state.startTime) && !state.startTime.empty();
}

bool WriteState(std::u16string_view name, const State& state) {
  mkdir(RunFolder().c_str(), 0755);
  mkdir(StateFolder().c_str(), 0755);
  const std::string text = state.driver ? "driver\n" : std::to_string(state.pid) + "\t" + state.startTime + "\n";
  const std::string path = StateFile(name);
  // Written beside the folder, so that the folder only ever holds whole states.
  const std::string temporary = RunFolder() + "/service-" + FileName(name) + "." + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

bool IsLive(const State& state) {
  return state.driver || ProcessStartTime(state.pid) == state.startTime;
}

ManagerLock::ManagerLock() {
  mkdir(RunFolder().c_str(), 0755);
  fd_ = open((RunFolder() + "/services.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ >= 0) {
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

ManagerLock::~ManagerLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace winhost::services
