#pragma once
// A program run by a test, with its standard output and error read through pipes.
#include <sys/types.h>

#include <string>
#include <vector>

namespace winhost::test {

class ChildProcess {
 public:
  // Starts argv[0] with the test's environment; `unset` names variables the child does not get.
  explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& unset = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ != 0; }
  // Waits until the child has written to stdout (what it wrote stays for ReadOutput); false when it
  // closed stdout without writing.
  bool AwaitOutput();
  // Everything the child writes to stdout (stderr) until it closes it.
  std::string ReadOutput();
  std::string ReadErrors();
  // The exit code; 128 + the signal when a signal ended the child, as a shell tells it; -1 when
  // there is no child.
  int Wait();
  void Kill();
  // Sends a signal without waiting.
  void Signal(int signal);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  int err_ = -1;
  std::string output_;  // read by AwaitOutput
};

struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs a program to its end.
RunResult Run(const std::vector<std::string>& argv);

}  // namespace winhost::test
