#pragma once
// The winhost tool's verbs and what they share: argument errors, and entering a machine folder.
#include <string>
#include <vector>

namespace winhost::tool {

using Args = std::vector<std::string>;

struct Verb {
  const char* name;
  const char* summary;  // one line for `winhost --help`
  const char* help;     // the verb's --help text
  int (*run)(const Args& args);  // the arguments after the verb; returns the exit code
};

// Every verb, in the order `winhost --help` lists them (verbs.cpp); each is defined in its own file.
const std::vector<Verb>& Verbs();
extern const Verb kCreate;
extern const Verb kReg;
extern const Verb kRestart;
extern const Verb kJournal;
extern const Verb kRun;
extern const Verb kDrive;

// A wrong argument: the verb prints the message and a hint to --help, and the tool exits with 2.
struct UsageError {
  std::string message;
};

// Exit codes: success, the operation failed, the arguments were wrong.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Makes the machine folder `dir` the machine of this process, as a 64-bit program, before any Win32
// call. Throws UsageError when `dir` holds no machine.
void EnterMachine(const std::string& dir);

// Prints "winhost: <message>" on stderr and returns kFailed.
int Fail(const std::string& message);

// Takes the option `name` (a flag) out of `args`; true when it was there.
bool TakeFlag(Args& args, const std::string& name);
// Takes the option `name VALUE` (or `name=VALUE`) out of `args`; false when absent.
bool TakeOption(Args& args, const std::string& name, std::string* value);
// Refuses anything left that looks like an option.
void RejectUnknownOptions(const Args& args);

}  // namespace winhost::tool
