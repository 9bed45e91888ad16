#include <winhost/machine.h>
#include <winhost/services.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "utf16.h"

namespace winhost {
namespace {

std::string ServicesFolder() {
  return MachineRoot() + "/run/services";
}

std::string StateFile(const std::u16string& name) {
  return ServicesFolder() + "/" + utf16::ToUtf8(utf16::ToUpper(name));
}

}  // namespace

bool ServiceRunning(const std::u16string& name) {
  return access(StateFile(name).c_str(), F_OK) == 0;
}

void SetServiceRunning(const std::u16string& name, bool running) {
  if (!running) {
    unlink(StateFile(name).c_str());
    return;
  }
  mkdir((MachineRoot() + "/run").c_str(), 0755);
  mkdir(ServicesFolder().c_str(), 0755);
  if (FILE* f = std::fopen(StateFile(name).c_str(), "w")) std::fclose(f);
}

void StopAllServices() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ServicesFolder(), error)) {
    std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace winhost
