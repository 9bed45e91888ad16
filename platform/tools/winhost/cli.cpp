#include "cli.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace winhost::tool {

void EnterMachine(const std::string& dir) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / "machine.conf", error)) {
    throw UsageError{"'" + dir + "' is not a machine (it has no machine.conf)"};
  }
  const std::string root = std::filesystem::absolute(dir, error).lexically_normal().string();
  setenv("WINHOST_ROOT", root.c_str(), 1);
  setenv("WINHOST_64BIT", "1", 1);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "winhost: %s\n", message.c_str());
  return kFailed;
}

bool TakeFlag(Args& args, const std::string& name) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it == name) {
      args.erase(it);
      return true;
    }
  }
  return false;
}

bool TakeOption(Args& args, const std::string& name, std::string* value) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it == name) {
      if (it + 1 == args.end()) throw UsageError{"option " + name + " needs a value"};
      *value = *(it + 1);
      args.erase(it, it + 2);
      return true;
    }
    if (it->rfind(name + "=", 0) == 0) {
      *value = it->substr(name.size() + 1);
      args.erase(it);
      return true;
    }
  }
  return false;
}

void RejectUnknownOptions(const Args& args) {
  for (const std::string& a : args) {
    if (a.size() > 1 && a[0] == '-' && a[1] == '-') throw UsageError{"unknown option '" + a + "'"};
  }
}

}  // namespace winhost::tool
