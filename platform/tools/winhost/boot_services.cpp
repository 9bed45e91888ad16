#include "boot_services.h"

#include <windows.h>
#include <winhost/cmdline.h>
#include <winhost/machine.h>
#include <winhost/machine_environment.h>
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
// Type: 1 a kernel driver, 2 a file-system driver, 0x10 and 0x20 programs. Start: 0 boot, 1 system,
// 2 automatic, 3 on demand, 4 disabled.
constexpr DWORD kDriverTypes = 0x1 | 0x2;
constexpr DWORD kAutomaticStart = 2;
constexpr DWORD kDemandStart = 3;

struct Service {
  std::u16string name;
  DWORD type = 0;
  DWORD start = kDemandStart;
  std::u16string imagePath;  // as stored, REG_EXPAND_SZ expanded
};

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
  return text.size() >= prefix.size() &&
         utf16::EqualIgnoreCase(std::u16string_view(text).substr(0, prefix.size()), prefix);
}

std::vector<Service> ReadServices() {
  std::vector<Service> services;
  HKEY root = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kServices, 0, KEY_READ, &root) != ERROR_SUCCESS) return services;
  const Environment environment = MachineEnvironment(true);
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD nameSize = 256;
    if (RegEnumKeyExW(root, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, name, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) continue;
    Service service;
    service.name.assign(name, nameSize);
    DWORD size = sizeof(DWORD), kind = 0;
    if (RegQueryValueExW(key, u"Type", nullptr, &kind, reinterpret_cast<BYTE*>(&service.type), &size) !=
            ERROR_SUCCESS ||
        kind != REG_DWORD) {
      service.type = 0;
    }
    size = sizeof(DWORD);
    if (RegQueryValueExW(key, u"Start", nullptr, &kind, reinterpret_cast<BYTE*>(&service.start), &size) !=
            ERROR_SUCCESS ||
        kind != REG_DWORD) {
      service.start = kDemandStart;
    }
    size = 0;
    if (RegQueryValueExW(key, u"ImagePath", nullptr, &kind, nullptr, &size) == ERROR_SUCCESS &&
        (kind == REG_SZ || kind == REG_EXPAND_SZ)) {
      std::u16string data(size / sizeof(WCHAR) + 1, u'\0');
      if (RegQueryValueExW(key, u"ImagePath", nullptr, &kind, reinterpret_cast<BYTE*>(data.data()), &size) ==
          ERROR_SUCCESS) {
        data.resize(utf16::Length(data.c_str()));
        service.imagePath =
            kind == REG_EXPAND_SZ ? utf16::FromUtf8(ExpandVariables(environment, utf16::ToUtf8(data))) : data;
      }
    }
    RegCloseKey(key);
    services.push_back(service);
  }
  RegCloseKey(root);
  return services;
}

// The file the service or driver starts from, as Windows finds it: a driver's path is relative to the
// Windows folder unless it is absolute (\SystemRoot\ and \??\ forms included), and a driver without
// ImagePath is System32\drivers\<name>.sys; a program's path is the program of its command line. Empty
// unless the file lies on a drive of the machine.
std::u16string ImageFile(const Service& service) {
  const bool driver = (service.type & kDriverTypes) != 0;
  std::u16string path = service.imagePath;
  if (path.empty()) {
    if (!driver) return u"";
    path = u"System32\\drivers\\" + service.name + u".sys";
  }
  if (!driver) {
    const std::vector<std::u16string> words = SplitCommandLine(path);
    path = words.empty() ? u"" : words[0];
  }
  if (StartsWith(path, u"\\??\\")) {
    path.erase(0, 4);
  } else if (StartsWith(path, u"\\SystemRoot\\")) {
    path = WindowsFolder() + path.substr(11);
  } else if (driver && !(path.size() > 2 && path[1] == u':')) {
    path = WindowsFolder() + u"\\" + path;
  }
  const bool onDrive = path.size() > 2 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/') &&
                       ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
  return onDrive ? path : u"";
}

}  // namespace

bool StartAutomaticServices() {
  StopAllServices();
  // Boot drivers first, then system drivers, then the automatic services, each kind by name.
  std::vector<Service> services = ReadServices();
  std::stable_sort(services.begin(), services.end(),
                   [](const Service& a, const Service& b) { return a.start < b.start; });
  bool allStarted = true;
  for (const Service& service : services) {
    if (service.type == 0 || service.start > kAutomaticStart) continue;
    const std::string name = utf16::ToUtf8(service.name);
    const std::u16string image = ImageFile(service);
    if (image.empty() || GetFileAttributesW(image.c_str()) == INVALID_FILE_ATTRIBUTES) {
      const std::string file = image.empty() ? utf16::ToUtf8(service.imagePath) : utf16::ToUtf8(image);
      std::fprintf(stderr, "winhost restart: cannot start %s: its file %s is missing\n", name.c_str(), file.c_str());
      Journal("service-start-failed", name + " " + file);
      allStarted = false;
      continue;
    }
    SetServiceRunning(service.name, true);
    std::printf("started %s\n", name.c_str());
    Journal("service-start", name);
  }
  return allStarted;
}

}  // namespace winhost::tool
