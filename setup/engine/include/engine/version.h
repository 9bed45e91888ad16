#pragma once
// The version of the running Windows, as the engine's runs see it.
#include <windows.h>

struct WindowsVersion {
    DWORD Major = 0;
    DWORD Minor = 0;
    bool IsWindows2000() const { return Major == 5 && Minor == 0; }
};

WindowsVersion QueryWindowsVersion();
