#pragma once
// Environment variables and shell folders.
#include <windows.h>

#include "wtext.h"

class lEnv {
public:
    // Clears Buffer and reads variable Name (at most Size characters); true when it exists, is not
    // empty and fits.
    static bool GetVar(LPCWSTR Name, LPWSTR Buffer, DWORD Size);
    // The current path of shell folder Id (a CSIDL), not created when missing; Buffer holds MAX_BUF.
    static bool GetFolder(int Id, LPWSTR Buffer);
};
