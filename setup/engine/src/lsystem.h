#pragma once
// The facts the engine needs about the system: Windows version, processor architecture, and the
// WOW64 entry points of kernel32 (held loaded meanwhile), each null where the system lacks it.
#include <windows.h>

#include "wtext.h"

#include "lhandle.h"

class lSystem {
public:
    lSystem();

    // True for a 32-bit process on 64-bit Windows, and on any machine with an AMD64 processor.
    bool IsWow64() const;
    // Bracket every step that places or deletes files in the driver folder while IsWow64() holds.
    void DisableFsRedirection();
    void RevertFsRedirection();

    DWORD MajorVersion() const { return Version.dwMajorVersion; }
    DWORD MinorVersion() const { return Version.dwMinorVersion; }

    PVOID RedirectionState = 0;
    SYSTEM_INFO Processor = {};
    OSVERSIONINFOEXW Version = {};

private:
    typedef BOOL(WINAPI* RedirectionCall)(PVOID*);
    typedef BOOL(WINAPI* RevertCall)(PVOID);
    typedef BOOL(WINAPI* IsWow64Call)(HANDLE, PBOOL);

    lHModule kernel32;
    RedirectionCall disableRedirection = 0;
    RevertCall revertRedirection = 0;
    IsWow64Call isWow64Process = 0;
};
