#pragma once
// The Windows versions a machine can be, with what each says about itself and where it keeps the
// Windows folder. This table is the one place of these facts: the host layer answers from it
// (GetVersionExW, the Windows folder of system_folders.h) and `winhost create` writes a new
// machine's registry from it.
#include <string>

#include "win32/base.h"

namespace winhost {

struct WindowsRelease {
  int major;
  int minor;
  const char* currentVersion;     // the registry's CurrentVersion (Windows 10 still says 6.3)
  DWORD build;
  const char* productName;
  WORD servicePack;               // the last one, as the product's machines run it; 0 for none
  bool hasX64;                    // an x64 edition exists
  const char16_t* windowsFolder;  // C:\WINNT on Windows 2000, C:\Windows from XP on
};

// The release of version major.minor, or null.
const WindowsRelease* FindRelease(int major, int minor);

// "5.0, 5.1, ..." for messages.
std::string KnownVersions();

}  // namespace winhost
