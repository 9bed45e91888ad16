#pragma once
// The Windows folder of the machine's version, as its release names it (windows_releases.h):
// C:\WINNT on Windows 2000, C:\Windows from XP on.
#include <string>

namespace winhost {

std::u16string WindowsFolder();

// WindowsFolder() + "\System32".
std::u16string SystemFolder();

}  // namespace winhost
