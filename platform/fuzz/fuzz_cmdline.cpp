// Windows command lines: splitting never fails, and arguments joined into a line split back unchanged.
#include <winhost/cmdline.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string line;
  for (size_t i = 0; i + 1 < size; i += 2) line.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const std::vector<std::u16string> args = winhost::SplitCommandLine(line);
  if (!line.empty() && args.empty()) std::abort();

  // The same units read as arguments separated by NUL: the program name cannot hold a quotation mark,
  // since a line cannot carry one there.
  std::vector<std::u16string> wanted(1);
  for (char16_t c : line) {
    if (c == 0) {
      wanted.emplace_back();
    } else {
      wanted.back().push_back(c);
    }
  }
  std::u16string& program = wanted[0];
  std::erase(program, u'"');
  if (winhost::SplitCommandLine(winhost::JoinCommandLine(wanted)) != wanted) std::abort();
  return 0;
}
