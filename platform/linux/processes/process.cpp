// Processes of the machine: CreateProcessW finds the program in the Windows search order and starts
// the host executable at that path with the machine's variables, the exact command line and the
// bitness the program is marked with.
#include <windows.h>
#include <winhost/cmdline.h>
#include <winhost/confinement.h>
#include <winhost/handles.h>
#include <winhost/machine.h>
#include <winhost/machine_files.h>
#include <winhost/machine_environment.h>
#include <winhost/paths.h>
#include <winhost/processes.h>
#include <winhost/syserror.h>
#include <winhost/system_folders.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "handle_inheritance.h"
#include "machine_process.h"
#include "module_table.h"
#include "program_image.h"
#include "utf16.h"

extern char** environ;

namespace {

// A host exit status keeps 8 bits. A program that ends with a larger Windows code through
// ExitProcess leaves the whole code in <root>/run/exitcodes/<pid> for its parent.
constexpr char kExitCodes[] = "run/exitcodes";

std::string ExitCodeFile(pid_t pid) { return std::string(kExitCodes) + "/" + std::to_string(pid); }

DWORD FullExitCode(pid_t pid, DWORD lowByte) {
  if (winhost::MachineRoot().empty()) return lowByte;
  const std::string file = ExitCodeFile(pid);
  const int fd = winhost::OpenInMachine(file, O_RDONLY, winhost::MachineFileKind::File);
  if (fd < 0) return lowByte;
  char text[32];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  text[n > 0 ? n : 0] = '\0';
  char* end = nullptr;
  const unsigned long code = std::strtoul(text, &end, 10);
  if (end == text || (code & 0xFF) != lowByte) return lowByte;
  winhost::RemoveInMachine(file);
  return static_cast<DWORD>(code);
}

class ProcessObject : public winhost::KernelObject {
 public:
  ProcessObject(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  ~ProcessObject() override {
    if (pidfd_ >= 0) close(pidfd_);
  }

  pid_t Pid() const { return pid_; }

  // Waits up to the time given (INFINITE for ever); true once the process has ended.
  bool Wait(DWORD milliseconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (exited_) return true;
    if (milliseconds != INFINITE && pidfd_ >= 0) {
      pollfd p{pidfd_, POLLIN, 0};
      const int ready = poll(&p, 1, milliseconds > 0x7FFFFFFF ? -1 : static_cast<int>(milliseconds));
      if (ready <= 0) return false;
    }
    return Reap(milliseconds == INFINITE || pidfd_ >= 0);
  }

  std::optional<DWORD> ExitCode() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!exited_ && !Reap(false)) return std::nullopt;
    return exitCode_;
  }

  bool Terminate(UINT code) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (exited_) return false;
    terminatedWith_ = code;
    if (kill(pid_, SIGKILL) != 0) return false;
    return Reap(true);
  }

 private:
  bool Reap(bool block) {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid_) return false;
    exited_ = true;
    if (WIFEXITED(status)) {
      exitCode_ = FullExitCode(pid_, static_cast<DWORD>(WEXITSTATUS(status)));
    } else {
      // Ended by a signal: the code TerminateProcess gave, else 1 as for a forced end.
      exitCode_ = terminatedWith_ ? *terminatedWith_ : 1;
    }
    winhost::RemoveProcessEntry(pid_);
    return true;
  }

  const pid_t pid_;
  const int pidfd_;
  std::mutex mutex_;
  bool exited_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  std::optional<UINT> terminatedWith_;
};

// The primary thread of a process: waiting for it waits for the process.
class ThreadObject : public winhost::KernelObject {
 public:
  explicit ThreadObject(std::shared_ptr<ProcessObject> process) : process(std::move(process)) {}
  const std::shared_ptr<ProcessObject> process;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool HasExtension(std::u16string_view name) {
  const size_t slash = name.find_last_of(u"\\/:");
  const size_t dot = name.rfind(u'.');
  return dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
}

bool IsRegularFile(const std::string& hostPath) {
  struct stat st{};
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folders searched for a program named without a path, in Windows order.
std::vector<std::u16string> SearchFolders() {
  std::vector<std::u16string> folders;
  const std::string& own = winhost::OwnExecutablePath();
  folders.push_back(winhost::ToWindowsPath(own.substr(0, own.rfind('/'))));
  folders.push_back(u".");
  if (!winhost::MachineRoot().empty()) {
    folders.push_back(winhost::SystemFolder());  // SysWOW64 for a 32-bit program on x64
    folders.push_back(winhost::WindowsFolder());
  }
  if (const char* path = std::getenv("PATH")) {
    const std::u16string list = utf16::FromUtf8(path);
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(u';', start);
      if (end == std::u16string::npos) end = list.size();
      std::u16string entry = list.substr(start, end - start);
      // A Windows PATH entry may be quoted; a host PATH (':' separated, no drive) names no folder here.
      if (entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"') entry = entry.substr(1, entry.size() - 2);
      if (!entry.empty() && entry.find(u':') != std::u16string::npos && entry.find(u'/') == std::u16string::npos) {
        folders.push_back(entry);
      }
      start = end + 1;
    }
  }
  return folders;
}

// Finds the program a name stands for: host path and Windows path, or the Windows error.
DWORD FindProgram(std::u16string name, bool search, std::string& hostPath, std::u16string& windowsPath) {
  if (name.empty()) return ERROR_FILE_NOT_FOUND;
  // A program named on a command line gets ".exe" when it has no extension; an application name
  // is taken as it stands.
  if (search && !HasExtension(name)) name += u".exe";
  const bool hasPath = name.find_first_of(u"\\/:") != std::u16string::npos;
  DWORD error = ERROR_FILE_NOT_FOUND;
  const auto tryPath = [&](const std::u16string& candidate) {
    std::string host;
    const DWORD mapped = winhost::MapToHostPath(candidate, host);
    if (mapped == ERROR_SUCCESS && IsRegularFile(host)) {
      hostPath = host;
      windowsPath = winhost::ToWindowsPath(host);
      return true;
    }
    if (hasPath && mapped != ERROR_SUCCESS) error = mapped;
    return false;
  };
  if (hasPath || !search) {
    if (tryPath(name)) return ERROR_SUCCESS;
    if (hasPath && error == ERROR_FILE_NOT_FOUND) {
      std::string host;
      if (winhost::MapToHostPath(name, host) == ERROR_SUCCESS) error = winhost::MissingPathError(host);
    }
    return error;
  }
  for (const std::u16string& folder : SearchFolders()) {
    // The running program's folder is a host path when the program lies outside the machine's drives.
    const char16_t* separator = folder.starts_with(u"/") ? u"/" : u"\\";
    if (tryPath(folder == u"." ? name : folder + separator + name)) return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

// The program a command line names: a quoted first word, or the shortest run of words that names
// an existing program ("C:\Program Files\a b.exe x" tries "C:\Program", then "C:\Program Files\a", ...).
DWORD FindProgramOfLine(std::u16string_view line, std::string& hostPath, std::u16string& windowsPath) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start < line.size() && line[start] == u'"') {
    const size_t close = line.find(u'"', start + 1);
    const size_t end = close == std::u16string_view::npos ? line.size() : close;
    return FindProgram(std::u16string(line.substr(start + 1, end - start - 1)), true, hostPath, windowsPath);
  }
  DWORD firstError = ERROR_FILE_NOT_FOUND;
  bool first = true;
  for (size_t end = start; end <= line.size(); ++end) {
    if (end < line.size() && !IsBlank(line[end])) continue;
    if (end == start || (end > start && IsBlank(line[end - 1]))) continue;
    const DWORD error = FindProgram(std::u16string(line.substr(start, end - start)), true, hostPath, windowsPath);
    if (error == ERROR_SUCCESS) return error;
    if (first) firstError = error;
    first = false;
  }
  return firstError;
}

bool InRealSystem32(const std::u16string& windowsPath) {
  const std::u16string folder = windowsPath.substr(0, windowsPath.rfind(u'\\'));
  return utf16::EqualIgnoreCase(folder, winhost::SystemFolder());
}

std::vector<std::string> EnvironmentFrom(LPVOID block, bool unicode) {
  std::vector<std::string> vars;
  if (!block) {
    for (char** e = environ; *e; ++e) vars.emplace_back(*e);
    return vars;
  }
  if (unicode) {
    for (const WCHAR* p = static_cast<const WCHAR*>(block); *p; p += utf16::Length(p) + 1) {
      vars.push_back(utf16::ToUtf8(p));
    }
  } else {
    for (const char* p = static_cast<const char*>(block); *p; p += std::strlen(p) + 1) vars.emplace_back(p);
  }
  return vars;
}

void SetVariable(std::vector<std::string>& vars, const std::string& name, const std::optional<std::string>& value) {
  std::erase_if(vars, [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
  if (value) vars.push_back(name + "=" + *value);
}

}  // namespace

BOOL winhost::StartMachineProcess(LPCWSTR applicationName, LPWSTR commandLine, BOOL inheritHandles, DWORD creationFlags,
                                  LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                                  LPPROCESS_INFORMATION info, const ProcessOptions& options) {
  if ((!applicationName && !commandLine) || !startupInfo || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string line = commandLine ? commandLine : applicationName;
  std::string hostPath;
  std::u16string windowsPath;
  const DWORD found = applicationName ? FindProgram(applicationName, false, hostPath, windowsPath)
                                      : FindProgramOfLine(line, hostPath, windowsPath);
  if (found != ERROR_SUCCESS) {
    SetLastError(found);
    return FALSE;
  }

  winhost::ProgramImage image;
  if (const DWORD error = winhost::InspectProgram(hostPath, image); error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  // Windows has no execute permission: a program that the machine wrote itself (a tool extracted from
  // a resource, say) runs as it is, so the host's execute bits follow its read bits.
  if (struct stat programStat{}; stat(hostPath.c_str(), &programStat) == 0 && !(programStat.st_mode & S_IXUSR))
    chmod(hostPath.c_str(), programStat.st_mode | ((programStat.st_mode & 0444) >> 2));
  const bool wants64 = options.force64 || image.marked64Bit;
  const bool x64 = winhost::Settings().x64 && (wants64 || InRealSystem32(windowsPath));
  if (wants64 && !winhost::Settings().x64) {
    SetLastError(ERROR_BAD_EXE_FORMAT);  // a 64-bit program on 32-bit Windows
    return FALSE;
  }

  std::string hostDirectory;
  if (currentDirectory) {
    const DWORD mapped = winhost::MapToHostPath(currentDirectory, hostDirectory);
    struct stat st{};
    if (mapped != ERROR_SUCCESS || stat(hostDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }

  // The child joins this machine, as a 32- or 64-bit program, and reads back the exact line.
  std::vector<std::string> vars;
  if (options.service) {
    for (const auto& [name, value] : winhost::MachineEnvironment(x64)) vars.push_back(name + "=" + value);
    vars.insert(vars.end(), options.variables.begin(), options.variables.end());
  } else {
    vars = EnvironmentFrom(environment, creationFlags & CREATE_UNICODE_ENVIRONMENT);
  }
  std::erase_if(vars, [](const std::string& v) { return v.empty() || v[0] == '='; });
  if (!winhost::MachineRoot().empty()) SetVariable(vars, "WINHOST_ROOT", winhost::MachineRoot());
  // A confined program's programs are confined too, whatever environment it gives them.
  if (winhost::IsConfined()) SetVariable(vars, winhost::kConfinedVariable, "1");
  // And so are the host paths it may reach.
  SetVariable(vars, winhost::kHostPathsVariable, winhost::GivenHostPaths());
  // So is a program on a faster clock.
  if (const char* speed = std::getenv(winhost::kClockSpeedVariable))
    SetVariable(vars, winhost::kClockSpeedVariable, speed);
  SetVariable(vars, "WINHOST_64BIT", x64 ? std::optional<std::string>("1") : std::nullopt);
  SetVariable(vars, "WINHOST_CMDLINE", utf16::ToUtf8(line));
  winhost::Inheritance inherited;
  if (inheritHandles) inherited = winhost::InheritableHandles();
  SetVariable(vars, winhost::kInheritedHandlesVariable,
              inherited.variable.empty() ? std::nullopt : std::optional<std::string>(inherited.variable));
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::vector<std::string> args;
  for (const auto& a : winhost::SplitCommandLine(line)) args.push_back(utf16::ToUtf8(a));
  if (args.empty()) args.push_back(hostPath);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (currentDirectory) posix_spawn_file_actions_addchdir_np(&actions, hostDirectory.c_str());
  // A descriptor duplicated onto itself stays open in the child: its close-on-exec flag is cleared there.
  for (int fd : inherited.descriptors) posix_spawn_file_actions_adddup2(&actions, fd, fd);
  const bool detached = options.service || (creationFlags & DETACHED_PROCESS);
  if (inheritHandles && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
    const HANDLE standard[3] = {startupInfo->hStdInput, startupInfo->hStdOutput, startupInfo->hStdError};
    for (int fd = 0; fd < 3; ++fd) {
      const auto object = winhost::LookupHandle(standard[fd]);
      if (object && object->Descriptor() >= 0) posix_spawn_file_actions_adddup2(&actions, object->Descriptor(), fd);
    }
  } else if (detached || !inheritHandles) {
    // Without inherited handles a console child writes to the console, never into the files or pipes
    // that the parent's standard handles were redirected to: a terminal stays, anything else is closed
    // off to the null device. A detached child has no console at all.
    for (int fd = 0; fd < 3; ++fd)
      if (detached || !isatty(fd))
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling, whatever this program changed.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // A detached child leaves the console's session: the terminal's signals and a signal to the
  // caller's process group do not reach it.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | (detached ? POSIX_SPAWN_SETSID : 0));

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, hostPath.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    SetLastError(winhost::ErrorFromErrno(spawned));
    return FALSE;
  }

  const std::u16string imageName = windowsPath.substr(windowsPath.find_last_of(u"\\/") + 1);
  winhost::AddProcessEntry(pid, utf16::ToUtf8(imageName), utf16::ToUtf8(windowsPath), options.service ? 0 : getpid());
  auto process = std::make_shared<ProcessObject>(pid, static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  info->hProcess = winhost::RegisterHandle(process);
  info->hThread = winhost::RegisterHandle(std::make_shared<ThreadObject>(process));
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = static_cast<DWORD>(pid);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                           LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION info) {
  return winhost::StartMachineProcess(applicationName, commandLine, inheritHandles, creationFlags, environment,
                                      currentDirectory, startupInfo, info, {});
}

BOOL winhost::CreateProcess64(LPCWSTR applicationName, LPWSTR commandLine, LPVOID environment,
                              LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION info) {
  winhost::ProcessOptions options;
  options.force64 = true;
  return winhost::StartMachineProcess(applicationName, commandLine, TRUE, CREATE_UNICODE_ENVIRONMENT, environment,
                                      nullptr, startupInfo, info, options);
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  std::shared_ptr<ProcessObject> process = winhost::LookupHandleAs<ProcessObject>(handle);
  if (!process) {
    if (const auto thread = winhost::LookupHandleAs<ThreadObject>(handle)) process = thread->process;
  }
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return process->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL WINAPI GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (handle == GetCurrentProcess()) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  const auto process = winhost::LookupHandleAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = process->ExitCode().value_or(STILL_ACTIVE);
  return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE handle, UINT exitCode) {
  if (handle == GetCurrentProcess()) ExitProcess(exitCode);
  const auto process = winhost::LookupHandleAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!process->Terminate(exitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // as Windows answers for a process that has ended
    return FALSE;
  }
  return TRUE;
}

void WINAPI ExitProcess(UINT exitCode) {
  if (exitCode > 0xFF && winhost::MakeFolderInMachine(kExitCodes)) {
    const std::string text = std::to_string(exitCode);
    const int fd = winhost::OpenInMachine(ExitCodeFile(getpid()), O_WRONLY | O_CREAT | O_TRUNC,
                                          winhost::MachineFileKind::File);
    if (fd >= 0) {
      [[maybe_unused]] auto n = write(fd, text.data(), text.size());
      close(fd);
    }
  }
  std::fflush(nullptr);
  std::exit(static_cast<int>(exitCode));
}

DWORD WINAPI GetProcessId(HANDLE handle) {
  if (handle == GetCurrentProcess()) return GetCurrentProcessId();
  const auto process = winhost::LookupHandleAs<ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(process->Pid());
}

HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

LPWSTR WINAPI GetCommandLineW() {
  static std::u16string line = [] {
    std::vector<std::u16string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(utf16::FromUtf8(arg));
    // The line the parent passed, when it is the one this process was started with.
    if (const char* passed = std::getenv("WINHOST_CMDLINE")) {
      std::u16string candidate = utf16::FromUtf8(passed);
      if (winhost::SplitCommandLine(candidate) == args) return candidate;
    }
    return winhost::JoinCommandLine(args);
  }();
  return line.data();
}
