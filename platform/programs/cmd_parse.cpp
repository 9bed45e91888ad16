#include "cmd_parse.h"

namespace cmd {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsOperator(char16_t c) { return c == u'&' || c == u'|' || c == u'<' || c == u'>'; }

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

std::u16string Trimmed(const std::u16string& text) {
  size_t b = 0;
  while (b < text.size() && (IsBlank(text[b]) || text[b] == u'@')) ++b;
  return text.substr(b);
}

std::u16string Unexpected(std::u16string_view op) { return std::u16string(op) + u" was unexpected at this time."; }

const std::u16string kSyntax = u"The syntax of the command is incorrect.";

}  // namespace

std::u16string ExpandVariables(std::u16string_view line,
                               const std::function<std::optional<std::u16string>(std::u16string_view)>& lookup) {
  std::u16string out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] != u'%') {
      out.push_back(line[i++]);
      continue;
    }
    const size_t close = line.find(u'%', i + 1);
    if (close == std::u16string_view::npos) {
      out.append(line.substr(i));
      break;
    }
    const std::u16string_view name = line.substr(i + 1, close - i - 1);
    if (name.empty()) {
      // "%%" stays; the second mark may open a reference of its own.
      out.push_back(u'%');
      ++i;
      continue;
    }
    if (const std::optional<std::u16string> value = lookup(name)) {
      out += *value;
    } else {
      // An undefined name stays as written, as on cmd's own command line.
      out.append(line.substr(i, close - i + 1));
    }
    i = close + 1;
  }
  return out;
}

bool ParseLine(std::u16string_view line, std::vector<Step>& steps, std::u16string& error) {
  steps.clear();
  Step current;
  bool quoted = false;
  size_t i = 0;
  const size_t n = line.size();

  const auto finish = [&](Joiner next, std::u16string_view op) -> bool {
    current.command.text = Trimmed(current.command.text);
    if (current.command.text.empty() && current.command.redirections.empty()) {
      error = Unexpected(op);
      return false;
    }
    steps.push_back(std::move(current));
    current = Step{};
    current.joiner = next;
    return true;
  };

  // A file name after a redirection: a quoted group or a run up to white space or an operator.
  const auto readFile = [&](std::u16string& file) {
    while (i < n && IsBlank(line[i])) ++i;
    bool q = false;
    while (i < n && (q || (!IsBlank(line[i]) && !IsOperator(line[i])))) {
      if (line[i] == u'"') {
        q = !q;
        ++i;
      } else if (line[i] == u'^' && !q && i + 1 < n) {
        file.push_back(line[i + 1]);
        i += 2;
      } else if (line[i] == u'^' && !q) {
        ++i;
      } else {
        file.push_back(line[i++]);
      }
    }
  };

  while (i < n) {
    const char16_t c = line[i];
    std::u16string& text = current.command.text;
    if (quoted) {
      text.push_back(c);
      quoted = c != u'"';
      ++i;
      continue;
    }
    if (c == u'"') {
      quoted = true;
      text.push_back(c);
      ++i;
    } else if (c == u'^') {
      // The next character is literal; a caret at the very end is dropped.
      if (i + 1 < n) text.push_back(line[i + 1]);
      i += 2;
    } else if (c == u'&' || c == u'|') {
      const bool doubled = i + 1 < n && line[i + 1] == c;
      const std::u16string op(doubled ? 2 : 1, c);
      const Joiner joiner = c == u'&' ? (doubled ? Joiner::IfSucceeded : Joiner::Always)
                                      : (doubled ? Joiner::IfFailed : Joiner::Pipe);
      i += doubled ? 2 : 1;
      if (!finish(joiner, op)) return false;
    } else if (c == u'<' || c == u'>' ||
               (c >= u'0' && c <= u'9' && i + 1 < n && (line[i + 1] == u'>' || line[i + 1] == u'<') &&
                (text.empty() || IsBlank(text.back())))) {
      Redirection r;
      if (c >= u'0' && c <= u'9') {
        r.handle = c - u'0';
        ++i;
      } else {
        r.handle = c == u'<' ? 0 : 1;
      }
      const bool input = line[i] == u'<';
      ++i;
      if (!input && i < n && line[i] == u'>') {
        r.append = true;
        ++i;
      }
      if (i + 1 < n && line[i] == u'&' && line[i + 1] >= u'0' && line[i + 1] <= u'9') {
        r.toHandle = line[i + 1] - u'0';
        i += 2;
      } else {
        readFile(r.file);
        if (r.file.empty()) {
          error = kSyntax;
          return false;
        }
      }
      if (r.handle > 2 || r.toHandle > 2 || (input && r.handle != 0) || (!input && r.handle == 0)) {
        error = kSyntax;
        return false;
      }
      current.command.redirections.push_back(std::move(r));
    } else {
      text.push_back(c);
      ++i;
    }
  }
  current.command.text = Trimmed(current.command.text);
  if (current.command.text.empty() && current.command.redirections.empty()) {
    // "a &" is accepted; a conditional or a pipe needs a command after it.
    if (!steps.empty() && current.joiner != Joiner::Always) {
      error = kSyntax;
      return false;
    }
    return true;
  }
  steps.push_back(std::move(current));
  return true;
}

std::optional<std::u16string> MatchBuiltin(std::u16string_view text, std::u16string_view name) {
  if (text.size() < name.size()) return std::nullopt;
  for (size_t k = 0; k < name.size(); ++k) {
    if (Upper(text[k]) != Upper(name[k])) return std::nullopt;
  }
  if (text.size() == name.size()) return std::u16string();
  const char16_t d = text[name.size()];
  if (IsBlank(d) || std::u16string_view(u"./(:;,=+[]").find(d) != std::u16string_view::npos) {
    return std::u16string(text.substr(name.size() + 1));
  }
  return std::nullopt;
}

std::u16string FirstWord(std::u16string_view text) {
  std::u16string word;
  bool quoted = false;
  for (char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      word.push_back(c);
    }
  }
  return word;
}

}  // namespace cmd
