#pragma once
// Shell folders and the shell's recursive folder and key operations.
#include "win32/base.h"
#include "win32/registry.h"

// Recursive key operations (shlwapi).
LSTATUS WINAPI SHCopyKeyW(HKEY hkeySrc, LPCWSTR pszSrcSubKey, HKEY hkeyDest, DWORD fReserved);
LSTATUS WINAPI SHDeleteKeyW(HKEY hkey, LPCWSTR pszSubKey);
