#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace winhost::test {
namespace {

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& unset) {
  // Close-on-exec, so that only the copies on 1 and 2 reach the child: a process it leaves running
  // (a service, say) must not hold the pipes open after it has ended.
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    bool keep = true;
    for (const std::string& name : unset) keep = keep && std::string(*e).rfind(name + "=", 0) != 0;
    if (keep) env.push_back(*e);
  }
  env.push_back(nullptr);
  if (posix_spawn(&pid_, cargs[0], &actions, nullptr, cargs.data(), env.data()) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

ChildProcess::~ChildProcess() {
  if (pid_) Kill();
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

bool ChildProcess::AwaitOutput() {
  char buffer[4096];
  ssize_t n;
  do {
    n = read(out_, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

std::string ChildProcess::ReadOutput() { return std::exchange(output_, {}) + ReadAll(out_); }
std::string ChildProcess::ReadErrors() { return ReadAll(err_); }

int ChildProcess::Wait() {
  int status = 0;
  if (!pid_ || waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ChildProcess::Signal(int signal) {
  if (pid_) kill(pid_, signal);
}

void ChildProcess::Kill() {
  if (!pid_) return;
  kill(pid_, SIGKILL);
  Wait();
}

RunResult Run(const std::vector<std::string>& argv) {
  ChildProcess child(argv);
  if (!child.started()) return {-1, "", "cannot start " + argv[0]};
  RunResult result{0, child.ReadOutput(), child.ReadErrors()};
  result.exitCode = child.Wait();
  return result;
}

}  // namespace winhost::test
