// The run-time state of the machine's services: files under <root>/run.
#include "service_state.h"

#include <winhost/machine.h>
#include <winhost/machine_files.h>
#include <winhost/processes.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "utf16.h"

namespace winhost::services {

namespace {

std::string RunFolder() {
  return "run";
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
  const int fd = OpenInMachine(StateFile(name), O_RDONLY, MachineFileKind::File);
  if (fd < 0) return false;
  char buffer[256];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  std::istringstream in(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0));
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
  if (!MakeFolderInMachine(StateFolder())) return false;
  const std::string text = state.driver ? "driver\n" : std::to_string(state.pid) + "\t" + state.startTime + "\n";
  // Written beside the folder, so that the folder only ever holds whole states.
  const std::string temporary = RunFolder() + "/service-" + FileName(name) + "." + std::to_string(getpid());
  const int fd = OpenInMachine(temporary, O_WRONLY | O_CREAT | O_TRUNC, MachineFileKind::File);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (written && RenameInMachine(temporary, StateFile(name))) return true;
  RemoveInMachine(temporary);
  return false;
}

bool IsLive(const State& state) {
  return state.driver || IsMachineProcess(state.pid, state.startTime);
}

bool HasEnded(const State& state) {
  return !state.driver && ProcessStartTime(state.pid) != state.startTime;
}

ManagerLock::ManagerLock() {
  MakeFolderInMachine(RunFolder());
  fd_ = OpenInMachine(RunFolder() + "/services.lock", O_RDWR | O_CREAT, MachineFileKind::File);
  if (fd_ >= 0) {
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

ManagerLock::~ManagerLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace winhost::services
