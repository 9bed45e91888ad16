#include "windows_releases.h"

namespace winhost::tool {
namespace {

const WindowsRelease kReleases[] = {
    {5, 0, "5.0", "2195", "Microsoft Windows 2000", "Service Pack 4", false},
    {5, 1, "5.1", "2600", "Microsoft Windows XP", "Service Pack 3", false},
    {5, 2, "5.2", "3790", "Microsoft Windows Server 2003", "Service Pack 2", true},
    {6, 0, "6.0", "6002", "Windows Vista (TM) Business", "Service Pack 2", true},
    {6, 1, "6.1", "7601", "Windows 7 Professional", "Service Pack 1", true},
    {6, 2, "6.2", "9200", "Windows 8 Pro", "", true},
    {6, 3, "6.3", "9600", "Windows 8.1 Pro", "", true},
    {10, 0, "6.3", "19045", "Windows 10 Pro", "", true},
};

}  // namespace

const WindowsRelease* FindRelease(int major, int minor) {
  for (const WindowsRelease& r : kReleases) {
    if (r.major == major && r.minor == minor) return &r;
  }
  return nullptr;
}

std::string KnownVersions() {
  std::string list;
  for (const WindowsRelease& r : kReleases) {
    if (!list.empty()) list += ", ";
    list += std::to_string(r.major) + "." + std::to_string(r.minor);
  }
  return list;
}

}  // namespace winhost::tool
