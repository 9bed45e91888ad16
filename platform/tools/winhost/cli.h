#pragma once
// The winhost tool's verbs and what they share: their arguments, their errors, and entering a machine
// folder.
#include <initializer_list>
#include <optional>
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
extern const Verb kCheck;
extern const Verb kDrive;

// Exit codes: success, the operation failed, the arguments were wrong.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A wrong argument: the tool prints the message and a hint to --help, and exits with kUsage.
struct UsageError {
  std::string message;
};
// -h or --help among the options: the tool prints the verb's help and exits with kOk.
struct HelpRequested {};
// A failure that ends the verb: the tool prints "winhost: <message>" and exits with kFailed.
struct Failure {
  std::string message;
};

// An option of a verb: a flag (--32) or one that takes a value (--cd FOLDER, --cd=FOLDER).
struct Option {
  const char* name;
  bool takesValue = false;
};

// A verb's arguments taken apart by the usual conventions: before "--" every argument that starts
// with '-' is an option (anywhere among the words) and -h/--help asks for help; everything after
// "--" is a word as it stands, so data that starts with '-' goes there. Unknown and repeated options
// are usage errors.
class Arguments {
 public:
  Arguments(const Args& args, std::initializer_list<Option> options);

  bool Flag(const char* name) const;
  std::optional<std::string> Value(const char* name) const;
  // The words before "--", and those after it.
  const Args& words() const { return words_; }
  const Args& rest() const { return rest_; }
  bool separated() const { return separated_; }
  // All words, before and after "--".
  Args AllWords() const;

 private:
  std::vector<std::pair<std::string, std::string>> given_;
  Args words_, rest_;
  bool separated_ = false;
};

// An argument's text in UTF-16. Throws UsageError when it is not valid UTF-8, rather than pass it on changed.
std::u16string WideArgument(const std::string& text);

// Makes the machine folder `dir` the machine of this process, as a 64-bit program, before any Win32
// call. Throws UsageError when `dir` is no machine, Failure when it is damaged (its settings or its
// registry).
void EnterMachine(const std::string& dir);

// Prints "winhost: <message>" on stderr and returns kFailed.
int Fail(const std::string& message);

}  // namespace winhost::tool
