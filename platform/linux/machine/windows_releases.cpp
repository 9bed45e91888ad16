// The Windows releases a machine can be, and the folders that follow from the machine's release.
#include <winhost/windows_releases.h>

#include <winhost/machine.h>
#include <winhost/system_folders.h>

namespace winhost {
namespace {

constexpr WindowsRelease kReleases[] = {
    {5, 0, "5.0", 2195, "Microsoft Windows 2000", 4, false, u"C:\\WINNT"},
    {5, 1, "5.1", 2600, "Microsoft Windows XP", 3, false, u"C:\\Windows"},
    {5, 2, "5.2", 3790, "Microsoft Windows Server 2003", 2, true, u"C:\\Windows"},
    {6, 0, "6.0", 6002, "Windows Vista (TM) Business", 2, true, u"C:\\Windows"},
    {6, 1, "6.1", 7601, "Windows 7 Professional", 1, true, u"C:\\Windows"},
    {6, 2, "6.2", 9200, "Windows 8 Pro", 0, true, u"C:\\Windows"},
    {6, 3, "6.3", 9600, "Windows 8.1 Pro", 0, true, u"C:\\Windows"},
    {10, 0, "6.3", 19045, "Windows 10 Pro", 0, true, u"C:\\Windows"},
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

std::u16string WindowsFolder() {
  const WindowsRelease* release = FindRelease(Settings().versionMajor, Settings().versionMinor);
  return release ? release->windowsFolder : u"C:\\Windows";
}

std::u16string SystemFolder() { return WindowsFolder() + u"\\System32"; }

}  // namespace winhost
