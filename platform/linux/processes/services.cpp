// The service manager's side: reading a service's configuration, starting its program as a process
// of the machine and stopping it.
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/machine_files.h>
#include <winhost/machine_environment.h>
#include <winhost/processes.h>
#include <winhost/services.h>
#include <winhost/syserror.h>
#include <winhost/system_folders.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "machine_process.h"
#include "service_state.h"
#include "utf16.h"

namespace winhost {

namespace {

using namespace services;
using Clock = std::chrono::steady_clock;

// How long a service's program has to report that it runs, and to end after a stop request.
constexpr auto kServiceTimeout = std::chrono::seconds(30);

constexpr DWORD kKernelDriver = 1, kFileSystemDriver = 2;

class Key {
 public:
  explicit Key(std::u16string_view name) {
    const std::u16string path = u"SYSTEM\\CurrentControlSet\\Services\\" + std::u16string(name);
    status_ = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key_);
  }
  ~Key() {
    if (status_ == ERROR_SUCCESS) RegCloseKey(key_);
  }
  LSTATUS Status() const { return status_; }

  std::u16string Text(const char16_t* value) const {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key_, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return {};
    }
    std::u16string text(size / sizeof(char16_t) + 1, u'\0');
    size = static_cast<DWORD>(text.size() * sizeof(char16_t));
    if (RegQueryValueExW(key_, value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
      return {};
    text.resize(utf16::Length(text.c_str()));
    return text;
  }

  DWORD Number(const char16_t* value, DWORD otherwise) const {
    DWORD number = 0, type = 0, size = sizeof number;
    return RegQueryValueExW(key_, value, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) == ERROR_SUCCESS &&
                   type == REG_DWORD
               ? number
               : otherwise;
  }

 private:
  HKEY key_ = nullptr;
  LSTATUS status_;
};

// The state of a service, with stale state (a process that has ended) removed. Under the lock.
bool RunningLocked(std::u16string_view name, State* found = nullptr) {
  State state;
  if (!ReadState(name, state)) return false;
  if (HasEnded(state)) {
    RemoveInMachine(StateFile(name));
    RemoveInMachine(ControlFile(name));
    return false;
  }
  if (!IsLive(state)) return false;  // names a process of the host: not a service of this machine
  if (found) *found = state;
  return true;
}

// An ImagePath acts only inside the machine: its program must be a full path on a drive.
bool NamesProgramOnDrive(std::u16string_view line) {
  const size_t start = line.find_first_not_of(u" \t\"");
  if (start == std::u16string_view::npos || line.size() < start + 3) return false;
  const char16_t drive = utf16::ToUpper(line[start]);
  return drive >= u'A' && drive <= u'Z' && line[start + 1] == u':' &&
         (line[start + 2] == u'\\' || line[start + 2] == u'/');
}

// Waits until the process reports the service running (its state names it), or ends, or the time is up.
DWORD AwaitReport(std::u16string_view name, const PROCESS_INFORMATION& process) {
  const auto deadline = Clock::now() + kServiceTimeout;
  for (DWORD pause = 1;; pause = std::min<DWORD>(pause * 2, 20)) {
    State state;
    if (ReadState(name, state) && state.pid == static_cast<pid_t>(process.dwProcessId) && IsLive(state))
      return ERROR_SUCCESS;
    if (WaitForSingleObject(process.hProcess, pause) == WAIT_OBJECT_0) return ERROR_PROCESS_ABORTED;
    if (Clock::now() >= deadline) {
      TerminateProcess(process.hProcess, ERROR_SERVICE_REQUEST_TIMEOUT);
      return ERROR_SERVICE_REQUEST_TIMEOUT;
    }
  }
}

DWORD StartProgram(std::u16string_view name, const ServiceConfig& config) {
  const std::string expanded = ExpandVariables(MachineEnvironment(Settings().x64), utf16::ToUtf8(config.imagePath));
  std::u16string line = utf16::FromUtf8(expanded);
  if (!NamesProgramOnDrive(line)) return ERROR_PATH_NOT_FOUND;
  RemoveInMachine(ControlFile(name));
  ProcessOptions options;
  options.service = true;
  options.variables = {"WINHOST_SERVICE=" + utf16::ToUtf8(name)};
  const std::u16string folder = SystemFolder();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!StartMachineProcess(nullptr, line.data(), FALSE, 0, nullptr, folder.c_str(), &startup, &process, options))
    return GetLastError();
  const DWORD reported = AwaitReport(name, process);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return reported;
}

// Waits until a process that is not necessarily a child of this one has ended.
bool AwaitEnd(const State& state) {
  const auto deadline = Clock::now() + kServiceTimeout;
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, state.pid, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    int ready;
    do {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      ready = poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    } while (ready < 0 && errno == EINTR);
    close(pidfd);
    return ready > 0;
  }
  while (IsLive(state)) {  // no pidfd: look every few milliseconds
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace

DWORD ReadServiceConfig(std::u16string_view name, ServiceConfig& config) {
  if (!services::UsableName(name)) return ERROR_SERVICE_DOES_NOT_EXIST;
  const Key key(name);
  if (key.Status() == ERROR_FILE_NOT_FOUND) return ERROR_SERVICE_DOES_NOT_EXIST;
  if (key.Status() != ERROR_SUCCESS) return static_cast<DWORD>(key.Status());
  config.name = std::u16string(name);
  config.display = key.Text(u"DisplayName");
  if (config.display.empty()) config.display = config.name;
  config.imagePath = key.Text(u"ImagePath");
  config.type = key.Number(u"Type", 0);
  config.start = key.Number(u"Start", 3);
  return ERROR_SUCCESS;
}

bool IsDriverService(const ServiceConfig& config) {
  return (config.type & (kKernelDriver | kFileSystemDriver)) != 0;
}

bool IsServiceRunning(std::u16string_view name) {
  if (MachineRoot().empty() || !UsableName(name)) return false;
  ManagerLock lock;
  return RunningLocked(name);
}

std::vector<std::u16string> RunningServices() {
  std::vector<std::u16string> names;
  if (MachineRoot().empty()) return names;
  ManagerLock lock;
  const int folder = OpenInMachine(StateFolder(), O_RDONLY, MachineFileKind::Folder);
  DIR* dir = folder >= 0 ? fdopendir(folder) : nullptr;
  if (!dir && folder >= 0) close(folder);
  if (dir) {
    while (const dirent* entry = readdir(dir)) {
      const std::u16string name = utf16::FromUtf8(entry->d_name);
      if (UsableName(name) && RunningLocked(name)) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

DWORD StartMachineService(std::u16string_view name) {
  ServiceConfig config;
  if (const DWORD error = ReadServiceConfig(name, config)) return error;
  ManagerLock lock;
  if (RunningLocked(name)) return ERROR_SERVICE_ALREADY_RUNNING;
  if (config.start == 4) return ERROR_SERVICE_DISABLED;
  if (IsDriverService(config)) {
    if (!WriteState(name, State::Driver())) return ErrorFromErrno(errno);
  } else if (const DWORD error = StartProgram(name, config)) {
    return error;
  }
  Journal("service-start", utf16::ToUtf8(name));
  return ERROR_SUCCESS;
}

DWORD StopMachineService(std::u16string_view name) {
  ServiceConfig config;
  if (const DWORD error = ReadServiceConfig(name, config)) return error;
  ManagerLock lock;
  State state;
  if (!RunningLocked(name, &state)) return ERROR_SERVICE_NOT_ACTIVE;
  if (!state.driver) {
    const int control = OpenInMachine(ControlFile(name), O_WRONLY | O_NONBLOCK, MachineFileKind::Fifo);
    if (control < 0) return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;  // nobody listens
    static constexpr char kStop[] = "stop\n";
    const bool sent = write(control, kStop, sizeof kStop - 1) == static_cast<ssize_t>(sizeof kStop - 1);
    close(control);
    if (!sent) return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
    if (!AwaitEnd(state)) return ERROR_SERVICE_REQUEST_TIMEOUT;
    RemoveProcessEntry(state.pid);
    RemoveInMachine(ControlFile(name));
  }
  RemoveInMachine(StateFile(name));
  Journal("service-stop", utf16::ToUtf8(name));
  return ERROR_SUCCESS;
}

}  // namespace winhost
