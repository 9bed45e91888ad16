#include <winhost/cmdline.h>

#include <algorithm>

namespace winhost {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  if (line.empty()) return args;

  // The program name: no escapes, only a quoted group or a run up to white space.
  size_t i = 0;
  std::u16string program;
  if (line[0] == u'"') {
    const size_t close = line.find(u'"', 1);
    program = line.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1);
    i = close == std::u16string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] > u' ') program.push_back(line[i++]);
  }
  args.push_back(std::move(program));

  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (line[i] == u'\\') {
        size_t slashes = 0;
        while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
        if (i < line.size() && line[i] == u'"') {
          arg.append(slashes / 2, u'\\');
          if (slashes % 2) {
            arg.push_back(u'"');
            ++i;
          }
        } else {
          arg.append(slashes, u'\\');
        }
      } else if (line[i] == u'"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          // "" inside a group: a literal quotation mark, and the group ends.
          arg.push_back(u'"');
          i += 2;
          quoted = false;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(line[i++]);
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::u16string QuoteArgument(std::u16string_view argument) {
  if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) {
    return std::u16string(argument);
  }
  std::u16string out = u"\"";
  size_t slashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quotation mark are doubled, and the mark itself escaped.
    out.append(c == u'"' ? slashes * 2 + 1 : slashes, u'\\');
    slashes = 0;
    out.push_back(c);
  }
  // Backslashes before the closing mark are doubled so that they stay literal.
  out.append(slashes * 2, u'\\');
  out.push_back(u'"');
  return out;
}

std::u16string JoinCommandLine(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) line.push_back(u' ');
    // The program name has no escapes: it is quoted whole when it is empty or holds a character
    // that would end it (any up to the blank).
    if (i == 0) {
      const bool plain = std::none_of(arguments[0].begin(), arguments[0].end(), [](char16_t c) { return c <= u' '; });
      line += plain && !arguments[0].empty() ? arguments[0] : u"\"" + arguments[0] + u"\"";
    } else {
      line += QuoteArgument(arguments[i]);
    }
  }
  return line;
}

}  // namespace winhost
