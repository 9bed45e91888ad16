#include "cli.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <winhost/machine.h>
#include <winhost/registry.h>

#include "utf16.h"

namespace winhost::tool {

Arguments::Arguments(const Args& args, std::initializer_list<Option> options) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    const std::string& a = *it;
    if (separated_) {
      rest_.push_back(a);
      continue;
    }
    if (a == "--") {
      separated_ = true;
      continue;
    }
    if (a.size() < 2 || a[0] != '-') {
      words_.push_back(a);
      continue;
    }
    if (a == "-h" || a == "--help") throw HelpRequested{};
    const std::string name = a.substr(0, a.find('='));
    const Option* option = nullptr;
    for (const Option& o : options) {
      if (name == o.name) option = &o;
    }
    if (!option) throw UsageError{"unknown option '" + a + "' (words that start with - go after --)"};
    if (Flag(option->name) || Value(option->name)) throw UsageError{"option " + name + " is given twice"};
    std::string value;
    if (name.size() < a.size()) {
      if (!option->takesValue) throw UsageError{"option " + name + " takes no value"};
      value = a.substr(name.size() + 1);
    } else if (option->takesValue) {
      if (it + 1 == args.end() || *(it + 1) == "--") throw UsageError{"option " + name + " needs a value"};
      value = *++it;
    }
    given_.emplace_back(name, value);
  }
}

bool Arguments::Flag(const char* name) const {
  for (const auto& [n, v] : given_) {
    if (n == name) return true;
  }
  return false;
}

std::optional<std::string> Arguments::Value(const char* name) const {
  for (const auto& [n, v] : given_) {
    if (n == name) return v;
  }
  return std::nullopt;
}

Args Arguments::AllWords() const {
  Args all = words_;
  all.insert(all.end(), rest_.begin(), rest_.end());
  return all;
}

std::u16string WideArgument(const std::string& text) {
  if (utf16::IsValidUtf8(text)) return utf16::FromUtf8(text);
  std::string shown;
  for (unsigned char c : text) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    shown += c < 0x80 ? std::string(1, static_cast<char>(c)) : escaped;
  }
  throw UsageError{"'" + shown + "' is not valid UTF-8"};
}

void EnterMachine(const std::string& dir) {
  MachineSettings settings;
  std::string problem;
  switch (ReadSettings(dir, &settings, &problem)) {
    case MachineState::NotMachine:
      throw UsageError{"'" + dir + "' is not a machine: it " + problem};
    case MachineState::Damaged:
      throw Failure{"the machine in " + dir + " is damaged: " + problem};
    case MachineState::Machine:
      break;
  }
  if (!CheckRegistry(dir + "/registry.db", false, &problem)) {
    throw Failure{"the registry of machine " + dir + " is damaged: " + problem};
  }
  std::error_code error;
  const std::string root = std::filesystem::absolute(dir, error).lexically_normal().string();
  setenv("WINHOST_ROOT", root.c_str(), 1);
  setenv("WINHOST_64BIT", "1", 1);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "winhost: %s\n", message.c_str());
  return kFailed;
}

}  // namespace winhost::tool
