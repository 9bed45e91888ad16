// cmd: the command processor as the setup engine uses it: cmd [/q] /c LINE. The line is expanded
// (%NAME%), split at & && || |, its redirections (> >> < 2>>&1) applied, and each command run: the
// built-ins echo, del/erase, rd/rmdir and exit, or a program found in the Windows search order.
// The exit code is the last command's, as cmd gives it.
#include <windows.h>
#include <winhost/cmdline.h>
#include <winhost/paths.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cmd_parse.h"
#include "program_support.h"
#include "run_program.h"
#include "utf16.h"

namespace {

using programs::WriteError;
using programs::WriteOut;

constexpr int kNotRecognized = 9009;

bool echoOn = true;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string TrimBlanks(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

std::u16string SystemMessage(DWORD code) {
  WCHAR* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::u16string text = n ? std::u16string(buffer, n) : u"Error " + utf16::FromUtf8(std::to_string(code)) + u".\r\n";
  if (buffer) LocalFree(buffer);
  return text;
}

std::optional<std::u16string> LookupVariable(std::u16string_view name) {
  const std::u16string n(name);
  const DWORD size = GetEnvironmentVariableW(n.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::u16string value(size, u'\0');
  value.resize(GetEnvironmentVariableW(n.c_str(), value.data(), size));
  return value;
}

// The words of a built-in's arguments: switches (/s) and names, quotation marks removed.
struct Words {
  std::vector<std::u16string> switches;  // upper case, without the slash
  std::vector<std::u16string> names;
};

Words SplitWords(std::u16string_view rest) {
  Words words;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    if (i >= rest.size()) break;
    if (rest[i] == u'/') {
      ++i;
      std::u16string s;
      while (i < rest.size() && !IsBlank(rest[i]) && rest[i] != u'/') s.push_back(utf16::ToUpper(rest[i++]));
      words.switches.push_back(s);
      continue;
    }
    std::u16string name;
    bool quoted = false;
    while (i < rest.size() && (quoted || (!IsBlank(rest[i]) && rest[i] != u'/'))) {
      if (rest[i] == u'"') {
        quoted = !quoted;
      } else {
        name.push_back(rest[i]);
      }
      ++i;
    }
    words.names.push_back(name);
  }
  return words;
}

bool Has(const Words& w, std::u16string_view s) {
  for (const auto& x : w.switches) {
    if (x == s || (x.size() > s.size() && x.compare(0, s.size(), s) == 0 && x[s.size()] == u':')) return true;
  }
  return false;
}

std::u16string FullPath(const std::u16string& path) {
  std::u16string full;
  return winhost::FullWindowsPath(path, full) == ERROR_SUCCESS ? full : path;
}

bool Confirm(const std::u16string& what) {
  WriteOut(what + u", Are you sure (Y/N)? ");
  char answer[16] = {};
  if (!std::fgets(answer, sizeof answer, stdin)) return false;
  return answer[0] == 'y' || answer[0] == 'Y';
}

bool HasWildcard(std::u16string_view s) { return s.find_first_of(u"*?") != std::u16string_view::npos; }

// Deletes the files in folder that match pattern, and with /s those in its subfolders; counts them.
void DeleteMatches(const std::u16string& folder, const std::u16string& pattern, const Words& w, int& deleted,
                   int& failures) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + u"\\" + pattern).c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::u16string path = folder + u"\\" + found.cFileName;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) && !Has(w, u"F")) {
        WriteError(path + u"\r\nAccess is denied.\r\n");
        ++failures;
        continue;
      }
      if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (DeleteFileW(path.c_str())) {
        ++deleted;
        if (Has(w, u"S")) WriteOut(u"Deleted file - " + path + u"\r\n");
      } else {
        WriteError(path + u"\r\n" + SystemMessage(GetLastError()));
        ++failures;
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  if (!Has(w, u"S")) return;
  find = FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name = found.cFileName;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == u"." || name == u"..") continue;
    DeleteMatches(folder + u"\\" + name, pattern, w, deleted, failures);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

int Del(std::u16string_view rest) {
  const Words w = SplitWords(rest);
  if (w.names.empty()) {
    WriteError(u"The syntax of the command is incorrect.\r\n");
    return 1;
  }
  int failures = 0;
  for (const std::u16string& name : w.names) {
    const std::u16string full = FullPath(name);
    std::u16string folder, pattern;
    const DWORD attributes = HasWildcard(full) ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // A folder stands for all the files in it.
      folder = full;
      pattern = u"*";
    } else {
      const size_t slash = full.rfind(u'\\');
      folder = full.substr(0, slash);
      pattern = full.substr(slash + 1);
    }
    if ((pattern == u"*" || pattern == u"*.*") && !Has(w, u"Q") && !Confirm(folder + u"\\*")) continue;
    int deleted = 0;
    DeleteMatches(folder, pattern, w, deleted, failures);
    if (deleted == 0 && failures == 0 && attributes == INVALID_FILE_ATTRIBUTES) {
      WriteError(u"Could Not Find " + full + u"\r\n");
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

bool RemoveTree(const std::u16string& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &found);
  bool ok = true;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name = found.cFileName;
      if (name == u"." || name == u"..") continue;
      const std::u16string path = folder + u"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ok = RemoveTree(path) && ok;
      } else {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path.c_str())) {
          WriteError(path + u" - " + SystemMessage(GetLastError()));
          ok = false;
        }
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  if (!RemoveDirectoryW(folder.c_str())) {
    if (ok) WriteError(SystemMessage(GetLastError()));
    return false;
  }
  return ok;
}

int Rd(std::u16string_view rest) {
  const Words w = SplitWords(rest);
  if (w.names.empty()) {
    WriteError(u"The syntax of the command is incorrect.\r\n");
    return 1;
  }
  int result = 0;
  for (const std::u16string& name : w.names) {
    const std::u16string full = FullPath(name);
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      WriteError(SystemMessage(ERROR_FILE_NOT_FOUND));
      result = 2;
      continue;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      WriteError(SystemMessage(ERROR_DIRECTORY));
      result = 1;
      continue;
    }
    if (Has(w, u"S")) {
      if (!Has(w, u"Q") && !Confirm(name)) continue;
      if (!RemoveTree(full)) result = 1;
    } else if (!RemoveDirectoryW(full.c_str())) {
      WriteError(SystemMessage(GetLastError()));
      result = 1;
    }
  }
  return result;
}

int Echo(const std::u16string& text, const std::u16string& rest) {
  const bool blankDelimiter = text.size() > 4 && IsBlank(text[4]);
  const std::u16string word = TrimBlanks(rest);
  if ((text.size() == 4 || blankDelimiter) && word.empty()) {
    WriteOut(echoOn ? u"ECHO is on.\r\n" : u"ECHO is off.\r\n");
  } else if (blankDelimiter && programs::SameText(word, u"on")) {
    echoOn = true;
  } else if (blankDelimiter && programs::SameText(word, u"off")) {
    echoOn = false;
  } else {
    WriteOut(rest + u"\r\n");
  }
  return 0;
}

int RunProgram(const std::u16string& text) {
  const std::u16string line = TrimBlanks(text);
  std::fflush(stdout);
  winsupport::Launch launch;
  launch.inheritHandles = TRUE;
  const winsupport::Ending ending = winsupport::RunAndWait(line, launch);
  if (ending.started) return static_cast<int>(ending.exitCode);
  if (ending.error == ERROR_FILE_NOT_FOUND || ending.error == ERROR_PATH_NOT_FOUND) {
    WriteError(u"'" + cmd::FirstWord(line) +
               u"' is not recognized as an internal or external command,\r\noperable program or batch file.\r\n");
    return kNotRecognized;
  }
  WriteError(SystemMessage(ending.error));
  return 1;
}

int RunCommand(const cmd::Command& command) {
  const std::u16string& text = command.text;
  if (auto rest = cmd::MatchBuiltin(text, u"echo")) return Echo(text, *rest);
  if (auto rest = cmd::MatchBuiltin(text, u"del")) return Del(*rest);
  if (auto rest = cmd::MatchBuiltin(text, u"erase")) return Del(*rest);
  if (auto rest = cmd::MatchBuiltin(text, u"rd")) return Rd(*rest);
  if (auto rest = cmd::MatchBuiltin(text, u"rmdir")) return Rd(*rest);
  if (auto rest = cmd::MatchBuiltin(text, u"exit")) {
    const Words w = SplitWords(*rest);
    return w.names.empty() ? 0 : std::atoi(utf16::ToUtf8(w.names[0]).c_str());
  }
  if (text.empty()) return 0;  // only redirections
  return RunProgram(text);
}

// Applies a command's redirections to this process's handles 0 to 2; the saved handles put them back.
class Redirected {
 public:
  bool Apply(const std::vector<cmd::Redirection>& redirections) {
    for (int fd = 0; fd < 3; ++fd) saved_[fd] = dup(fd);
    for (const cmd::Redirection& r : redirections) {
      std::fflush(stdout);
      if (r.toHandle >= 0) {
        dup2(r.toHandle, r.handle);
        continue;
      }
      std::string host;
      DWORD error = winhost::MapToHostPath(r.file, host);
      int fd = -1;
      if (error == ERROR_SUCCESS) {
        const int flags = r.handle == 0 ? O_RDONLY : O_WRONLY | O_CREAT | (r.append ? O_APPEND : O_TRUNC);
        fd = open(host.c_str(), flags | O_CLOEXEC, 0644);
        if (fd < 0) error = errno == ENOENT ? winhost::MissingPathError(host) : ERROR_ACCESS_DENIED;
      }
      if (fd < 0) {
        WriteError(SystemMessage(error == ERROR_SUCCESS ? ERROR_ACCESS_DENIED : error));
        return false;
      }
      dup2(fd, r.handle);
      close(fd);
    }
    return true;
  }

  ~Redirected() {
    std::fflush(stdout);
    for (int fd = 0; fd < 3; ++fd) {
      if (saved_[fd] >= 0) {
        dup2(saved_[fd], fd);
        close(saved_[fd]);
      }
    }
  }

 private:
  int saved_[3] = {-1, -1, -1};
};

int Run(const cmd::Command& command) {
  Redirected redirected;
  if (!redirected.Apply(command.redirections)) return 1;
  return RunCommand(command);
}

// A pipeline: each command's output is gathered in a temporary file that the next one reads.
int RunPipeline(const std::vector<const cmd::Command*>& commands) {
  int input = -1;
  int code = 0;
  for (size_t k = 0; k < commands.size(); ++k) {
    const bool last = k + 1 == commands.size();
    FILE* output = last ? nullptr : std::tmpfile();
    const int savedIn = dup(0), savedOut = dup(1);
    if (input >= 0) dup2(input, 0);
    if (output) dup2(fileno(output), 1);
    code = Run(*commands[k]);
    std::fflush(stdout);
    dup2(savedIn, 0);
    dup2(savedOut, 1);
    close(savedIn);
    close(savedOut);
    if (input >= 0) close(input);
    input = -1;
    if (output) {
      input = dup(fileno(output));
      lseek(input, 0, SEEK_SET);
      std::fclose(output);
    }
  }
  return code;
}

// The text after /c (or /k), and the switches before it.
bool CommandText(std::u16string_view line, std::u16string& text) {
  size_t i = 0;
  if (i < line.size() && line[i] == u'"') {
    const size_t close = line.find(u'"', 1);
    i = close == std::u16string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !IsBlank(line[i])) ++i;
  }
  bool keepQuotes = false;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i + 1 >= line.size() || line[i] != u'/') return false;
    const char16_t s = utf16::ToUpper(line[i + 1]);
    size_t end = i + 1;
    while (end < line.size() && !IsBlank(line[end]) && (end == i + 1 || line[end] != u'/')) ++end;
    if (s == u'Q') echoOn = false;
    if (s == u'S') keepQuotes = true;
    if (s == u'C' || s == u'K') {
      i += 2;
      while (i < line.size() && IsBlank(line[i])) ++i;
      text = std::u16string(line.substr(i));
      // Without /s, a line that starts with a quotation mark loses it and the last one.
      if (!keepQuotes && !text.empty() && text[0] == u'"') {
        const size_t last = text.rfind(u'"');
        const std::u16string inner = last > 0 ? text.substr(1, last - 1) : text.substr(1);
        const bool twoQuotes = std::count(text.begin(), text.end(), u'"') == 2;
        const bool program = twoQuotes && inner.find_first_of(u" \t") != std::u16string::npos &&
                             inner.find_first_of(u"&<>()@^|") == std::u16string::npos &&
                             GetFileAttributesW(inner.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!program) text = last > 0 ? text.substr(1, last - 1) + text.substr(last + 1) : text.substr(1);
      }
      return true;
    }
    i = end;
  }
  return false;
}

}  // namespace

int main() {
  std::u16string text;
  if (!CommandText(GetCommandLineW(), text)) {
    WriteError(u"cmd: this command processor runs one line given with /c\r\n");
    return 1;
  }
  std::vector<cmd::Step> steps;
  std::u16string error;
  if (!cmd::ParseLine(cmd::ExpandVariables(text, LookupVariable), steps, error)) {
    WriteError(error + u"\r\n");
    return 1;
  }
  int code = 0;
  for (size_t k = 0; k < steps.size();) {
    // The commands joined by | run as one pipeline.
    std::vector<const cmd::Command*> pipeline{&steps[k].command};
    size_t next = k + 1;
    while (next < steps.size() && steps[next].joiner == cmd::Joiner::Pipe) pipeline.push_back(&steps[next++].command);
    const cmd::Joiner joiner = steps[k].joiner;
    const bool run = k == 0 || joiner == cmd::Joiner::Always || (joiner == cmd::Joiner::IfSucceeded && code == 0) ||
                     (joiner == cmd::Joiner::IfFailed && code != 0);
    if (run) code = pipeline.size() == 1 ? Run(*pipeline[0]) : RunPipeline(pipeline);
    k = next;
  }
  ExitProcess(static_cast<UINT>(code));
}
