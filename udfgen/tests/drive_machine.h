#pragma once
// A simulated Windows machine of its own for a drive test, with emulated recorders added by
// `winhost drive`, programs run inside it, and what its drives received.
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_command.h"

class DriveMachine {
 public:
  explicit DriveMachine(const std::string& version = "6.1") {
    std::string pattern = (std::filesystem::temp_directory_path() / "udfgen-drive-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    root_ = folder_ + "/machine";
    created_ = Winhost("create " + Quote(root_) + " --arch x86 --version " + version).status == 0;
  }
  ~DriveMachine() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  DriveMachine(const DriveMachine&) = delete;
  DriveMachine& operator=(const DriveMachine&) = delete;

  bool created() const { return created_; }
  const std::string& root() const { return root_; }
  // A scratch folder beside the machine, removed with it.
  std::string Scratch(const std::string& name) const { return folder_ + "/" + name; }

  static RunResult Winhost(const std::string& arguments) { return RunCommand(Quote(WINHOST) + " " + arguments); }

  // `winhost drive ROOT add LETTER ARGUMENTS`, with a fault script of the given lines and a medium
  // holding `content` from block 0 when there are any. The drive's clock runs a thousand times faster
  // than real time unless the arguments set it, so that formatting, closing and the other long
  // operations take moments.
  RunResult AddDrive(char letter, const std::string& arguments, const std::string& faults = "",
                     const std::string& content = "") {
    std::string command = "drive " + Quote(root_) + " add " + std::string(1, letter) + " " + arguments;
    if (arguments.find("--clock-speed") == std::string::npos) command += " --clock-speed 1000";
    if (!faults.empty()) {
      const std::string script = Scratch(std::string("faults-") + letter);
      std::ofstream(script) << faults;
      command += " --faults " + Quote(script);
    }
    if (!content.empty()) {
      const std::string image = Scratch(std::string("content-") + letter);
      std::ofstream(image, std::ios::binary) << content;
      command += " --content " + Quote(image);
    }
    return Winhost(command);
  }

  // Runs a host program inside the machine (`winhost run`); its output and exit status. The program's
  // clock runs as fast as the drives' (a thousand times real time), so that its waits for a busy drive,
  // counted in the drive's time, take moments.
  RunResult Run(const std::string& program, const std::vector<std::string>& arguments) const {
    std::string command = "run " + Quote(root_) + " --clock-speed 1000 -- " + Quote(program);
    for (const std::string& argument : arguments) command += " " + Quote(argument);
    return Winhost(command);
  }

  RunResult Show(char letter) const { return Winhost("drive " + Quote(root_) + " show " + std::string(1, letter)); }
  RunResult Export(char letter, const std::string& file) const {
    return Winhost("drive " + Quote(root_) + " export " + std::string(1, letter) + " " + Quote(file));
  }

  // What the drive received, one line per command or event, without the time and the process:
  // "2A 00 00 00 00 10 00 00 10 00  GOOD  32768", "exclusive access released".
  std::vector<std::string> Commands(char letter) const {
    std::vector<std::string> lines;
    std::ifstream in(root_ + "/recorders/" + std::string(1, static_cast<char>(std::tolower(letter))) + "/commands.log");
    for (std::string line; std::getline(in, line);) {
      // "DATE TIME  PID  WHAT"
      const size_t pid = line.find("  ");
      const size_t what = pid == std::string::npos ? pid : line.find("  ", pid + 2);
      lines.push_back(what == std::string::npos ? line : line.substr(what + 2));
    }
    return lines;
  }

 private:
  std::string folder_;
  std::string root_;
  bool created_ = false;
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The entries of `expected` appear in `lines` in this order (others may come between): anywhere in a
// line, or at its start (a command's CDB in the drive's log).
inline testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                                        bool atStart = false) {
  size_t at = 0;
  for (const std::string& line : lines)
    if (at < expected.size() && (atStart ? line.rfind(expected[at], 0) == 0 : Contains(line, expected[at]))) ++at;
  if (at == expected.size()) return testing::AssertionSuccess();
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return testing::AssertionFailure() << "missing \"" << expected[at] << "\" (in order) in:" << all;
}
