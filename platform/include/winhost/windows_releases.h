#pragma once
// The Windows versions a machine can be made as, with what the system reports about itself.
#include <string>

namespace winhost::tool {

struct WindowsRelease {
  int major;
  int minor;
  const char* currentVersion;  // the CurrentVersion value (Windows 10 still says 6.3)
  const char* build;
  const char* productName;
  const char* servicePack;  // empty when none
  bool hasX64;              // an x64 edition exists
};

// The release of version major.minor, or null.
const WindowsRelease* FindRelease(int major, int minor);

// "5.0, 5.1, ..." for messages.
std::string KnownVersions();

}  // namespace winhost::tool
