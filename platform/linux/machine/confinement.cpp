// Confinement of the processes that carry out what a machine stored for later.
#include <winhost/confinement.h>

#include <cstdlib>
#include <filesystem>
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

const std::optional<std::string>& GivenHostPaths() {
  static const std::optional<std::string> given = []() -> std::optional<std::string> {
    const char* v = std::getenv(kHostPathsVariable);
    if (!v) return std::nullopt;
    return std::string(v);
  }();
  return given;
}

DWORD CheckHostPath(const std::string& hostPath) {
  if (IsConfined()) return ERROR_ACCESS_DENIED;
  if (MachineRoot().empty() || !GivenHostPaths() || hostPath == "/dev/null") return ERROR_SUCCESS;
  const std::string path = std::filesystem::path(hostPath).lexically_normal().string();
  std::string_view list = *GivenHostPaths();
  while (!list.empty()) {
    const size_t colon = list.find(':');
    std::string_view entry = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    while (entry.size() > 1 && entry.back() == '/') entry.remove_suffix(1);
    if (entry.empty() || entry[0] != '/') continue;
    if (entry == "/" || path == entry ||
        (path.size() > entry.size() && path.compare(0, entry.size(), entry) == 0 && path[entry.size()] == '/'))
      return ERROR_SUCCESS;
  }
  return ERROR_ACCESS_DENIED;
}

}  // namespace winhost
