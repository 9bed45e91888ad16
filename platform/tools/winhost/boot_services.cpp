#include "boot_services.h"

#include <windows.h>
#include <winhost/machine.h>
#include <winhost/services.h>
#include <winhost/system_folders.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "utf16.h"

namespace winhost::tool {
namespace {

const WCHAR kServices[] = u"SYSTEM\\CurrentControlSet\\Services";
constexpr DWORD kAutomaticStart = 2;

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
  return text.size() >= prefix.size() &&
         utf16::EqualIgnoreCase(std::u16string_view(text).substr(0, prefix.size()), prefix);
}

// The services and drivers of the machine, boot drivers first, then system drivers, then the
// automatic services, each kind in the order of its keys.
std::vector<ServiceConfig> ReadServices() {
  std::vector<ServiceConfig> services;
  HKEY root = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kServices, 0, KEY_READ, &root) != ERROR_SUCCESS) return services;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD nameSize = 256;
    if (RegEnumKeyExW(root, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ServiceConfig service;
    if (ReadServiceConfig(std::u16string(name, nameSize), service) == ERROR_SUCCESS) services.push_back(service);
  }
  RegCloseKey(root);
  std::stable_sort(services.begin(), services.end(),
                   [](const ServiceConfig& a, const ServiceConfig& b) { return a.start < b.start; });
  return services;
}

// The file a driver loads from, as Windows finds it: relative to the Windows folder unless it is
// absolute (\SystemRoot\ and \??\ forms included), System32\drivers\<name>.sys without ImagePath.
// Empty unless the file lies on a drive of the machine.
std::u16string DriverFile(const ServiceConfig& driver) {
  std::u16string path = driver.imagePath;
  if (path.empty()) path = u"System32\\drivers\\" + driver.name + u".sys";
  if (StartsWith(path, u"\\??\\")) {
    path.erase(0, 4);
  } else if (StartsWith(path, u"\\SystemRoot\\")) {
    path = WindowsFolder() + path.substr(11);
  } else if (!(path.size() > 2 && path[1] == u':')) {
    path = WindowsFolder() + u"\\" + path;
  }
  const bool onDrive = path.size() > 2 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/') &&
                       ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
  return onDrive ? path : u"";
}

// A driver only loads when its file is there; a service's program is started by the service manager,
// which answers for a missing one.
DWORD Start(const ServiceConfig& service) {
  if (IsDriverService(service)) {
    const std::u16string file = DriverFile(service);
    if (file.empty() || GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return ERROR_FILE_NOT_FOUND;
  }
  return StartMachineService(service.name);
}

}  // namespace

bool StartAutomaticServices() {
  // The shutdown ended every service.
  for (const std::u16string& name : RunningServices()) StopMachineService(name);
  bool allStarted = true;
  for (const ServiceConfig& service : ReadServices()) {
    if (service.type == 0 || service.start > kAutomaticStart) continue;
    const std::string name = utf16::ToUtf8(service.name);
    if (const DWORD error = Start(service)) {
      std::fprintf(stderr, "winhost restart: cannot start %s (Windows error %lu)\n", name.c_str(),
                   static_cast<unsigned long>(error));
      Journal("service-start-failed", name);
      allStarted = false;
      continue;
    }
    std::printf("started %s\n", name.c_str());
  }
  return allStarted;
}

}  // namespace winhost::tool
