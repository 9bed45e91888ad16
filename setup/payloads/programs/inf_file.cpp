#include "inf_file.h"

#include <cstdlib>

namespace payload {

namespace {

String Trim(const String& text) {
  const size_t begin = text.find_first_not_of(WSTR(" \t"));
  if (begin == String::npos) return {};
  return text.substr(begin, text.find_last_not_of(WSTR(" \t")) - begin + 1);
}

String Unquote(const String& text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
}

}  // namespace

bool InfFile::Load(const String& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
  CloseHandle(file);

  String text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<WCHAR>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
  } else {
    text = utf16::FromUtf8(bytes);
  }

  std::vector<Line>* section = nullptr;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(WSTR("\r\n"), at);
    if (end == String::npos) end = text.size();
    String line = text.substr(at, end - at);
    at = end + 1;
    if (const size_t comment = line.find(';'); comment != String::npos) line.erase(comment);
    line = Trim(line);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = &sections_[utf16::ToUpper(Trim(line.substr(1, line.size() - 2)))];
    } else if (section) {
      const size_t equals = line.find('=');
      if (equals == String::npos) {
        section->push_back({String(), line});
      } else {
        section->push_back({Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
      }
    }
  }
  return true;
}

const std::vector<InfFile::Line>* InfFile::Section(View name) const {
  const auto found = sections_.find(utf16::ToUpper(name));
  return found == sections_.end() ? nullptr : &found->second;
}

String InfFile::Expand(const String& text) const {
  String out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('%', at);
    const size_t close = open == String::npos ? String::npos : text.find('%', open + 1);
    if (close == String::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    const String name = text.substr(open + 1, close - open - 1);
    const String value = Get(WSTR("Strings"), name);
    // Names that [Strings] does not hold (such as %12%, a folder number) stay as they are.
    out += value.empty() ? text.substr(open, close - open + 1) : value;
    at = close + 1;
  }
  return Unquote(out);
}

String InfFile::Get(View section, View key) const {
  const std::vector<Line>* lines = Section(section);
  if (!lines) return {};
  for (const Line& line : *lines) {
    if (!line.key.empty() && Same(line.key, key)) {
      return Same(section, WSTR("Strings")) ? Unquote(line.value) : Expand(line.value);
    }
  }
  return {};
}

std::vector<String> InfFile::List(View section, View key) const {
  std::vector<String> items;
  const String value = Get(section, key);
  size_t at = 0;
  while (!value.empty()) {
    const size_t comma = value.find(',', at);
    items.push_back(Trim(value.substr(at, comma == String::npos ? String::npos : comma - at)));
    if (comma == String::npos) break;
    at = comma + 1;
  }
  return items;
}

DWORD InfFile::Number(View section, View key) const {
  const std::string text = utf16::ToUtf8(Get(section, key));
  return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 0));
}

std::vector<String> InfFile::Lines(View section) const {
  std::vector<String> lines;
  if (const std::vector<Line>* found = Section(section)) {
    for (const Line& line : *found) {
      if (line.key.empty()) lines.push_back(Expand(line.value));
    }
  }
  return lines;
}

}  // namespace payload
