// Confinement of the processes that carry out what a machine stored for later.
#include <winhost/confinement.h>

#include <cstdlib>
#include <string_view>

#include <windows.h>
#include <winhost/machine.h>

namespace winhost {
namespace {

bool& ConfinedFlag() {
  static bool confined = [] {
    const char* v = std::getenv(kConfinedVariable);
    return v && std::string_view(v) == "1";
  }();
  return confined;
}

// The machine's drives folder as the kernel spells it.
const std::string& RealDrives() {
  static const std::string drives = [] {
    if (MachineRoot().empty()) return std::string();
    char* real = realpath((MachineRoot() + "/drives").c_str(), nullptr);
    std::string s = real ? real : "";
    std::free(real);
    return s;
  }();
  return drives;
}

// The real path of `path`: of the path itself when it exists, else of its deepest existing folder
// with the rest of the names appended (a name that does not exist cannot lead anywhere).
std::string Resolve(std::string path) {
  std::string rest;
  for (;;) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return resolved + rest;
    }
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return {};
    rest = path.substr(slash) + rest;
    path.resize(slash);
  }
}

}  // namespace

bool IsConfined() {
  return ConfinedFlag();
}

void Confine() {
  ConfinedFlag() = true;
  setenv(kConfinedVariable, "1", 1);
}

DWORD CheckInsideDrives(const std::string& hostPath) {
  if (hostPath == "/dev/null") return ERROR_SUCCESS;
  const std::string& drives = RealDrives();
  const std::string resolved = Resolve(hostPath);
  const bool inside = !drives.empty() && resolved.size() > drives.size() + 1 &&
                      resolved.compare(0, drives.size() + 1, drives + "/") == 0;
  return inside ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace winhost
