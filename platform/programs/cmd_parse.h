#pragma once
// The command processor's reading of a command line, as cmd.exe reads one given with /c:
// %NAME% expansion, then ^ escapes, quotation marks, the operators & && || |, and redirections.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cmd {

// %NAME% becomes the variable's value; an undefined name and a lone % stay as written.
std::u16string ExpandVariables(std::u16string_view line,
                               const std::function<std::optional<std::u16string>(std::u16string_view)>& lookup);

struct Redirection {
  int handle = 1;           // 0 standard input, 1 output, 2 error
  bool append = false;      // >> rather than >
  int toHandle = -1;        // >&N: a copy of handle N; otherwise the file below
  std::u16string file;      // Windows path, quotation marks removed
};

struct Command {
  std::u16string text;      // the command with escapes resolved, quotation marks kept
  std::vector<Redirection> redirections;
};

enum class Joiner { Always, IfSucceeded, IfFailed, Pipe };

struct Step {
  Joiner joiner = Joiner::Always;  // how this command joins the one before it
  Command command;
};

// Splits an expanded line into commands. False with cmd's message for a line it refuses
// ("The syntax of the command is incorrect.").
bool ParseLine(std::u16string_view line, std::vector<Step>& steps, std::u16string& error);

// When the command is the built-in NAME (ignoring case), the text that follows it: everything after
// the one delimiter that ends the name (blank, tab, or one of . / ( : ; , = + [ ] as in "echo.").
std::optional<std::u16string> MatchBuiltin(std::u16string_view text, std::u16string_view name);

// The first word of a command (the program to run), quotation marks grouping and removed.
std::u16string FirstWord(std::u16string_view text);

}  // namespace cmd
