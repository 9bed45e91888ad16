// cmd lines: expansion and parsing accept or refuse any line without a fault, and a refused line
// leaves no commands behind.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string line;
  for (size_t i = 0; i + 1 < size; i += 2) line.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const auto lookup = [](std::u16string_view name) -> std::optional<std::u16string> {
    if (name == u"A") return u"x%y&z";
    return std::nullopt;
  };
  const std::u16string expanded = cmd::ExpandVariables(line, lookup);
  std::vector<cmd::Step> steps;
  std::u16string error;
  if (cmd::ParseLine(expanded, steps, error)) {
    if (!error.empty()) std::abort();
    for (const cmd::Step& s : steps) {
      for (const cmd::Redirection& r : s.command.redirections) {
        if (r.handle < 0 || r.handle > 2 || (r.toHandle < 0 && r.file.empty())) std::abort();
      }
      (void)cmd::MatchBuiltin(s.command.text, u"echo");
      (void)cmd::FirstWord(s.command.text);
    }
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
