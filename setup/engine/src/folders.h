#pragma once
// The folders of a run as the reports name them: made by the preparation and, for TargetDir, by the
// command's own checks; the steps read them only.
#include <windows.h>

#include "wbuf.h"

struct SetupFolders {
    WCHAR WorkDir[MAX_BUF] = {};
    WCHAR ProgramFiles[MAX_BUF] = {};
    WCHAR OldStartMenu[MAX_BUF] = {};
    WCHAR StartMenu[MAX_BUF] = {};
    WCHAR SystemDir[MAX_BUF] = {};
    WCHAR WindowsDir[MAX_BUF] = {};
    WCHAR DriverDir[MAX_BUF] = {};
    WCHAR TargetDir[MAX_BUF] = {};
};
