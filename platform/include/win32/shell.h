#pragma once
// Shell folders and the shell's recursive folder and key operations.
#include "win32/base.h"
#include "win32/registry.h"

// Recursive key operations (shlwapi).
LSTATUS WINAPI SHCopyKeyW(HKEY hkeySrc, LPCWSTR pszSrcSubKey, HKEY hkeyDest, DWORD fReserved);
LSTATUS WINAPI SHDeleteKeyW(HKEY hkey, LPCWSTR pszSubKey);

// Creates a folder with every missing parent (shell32). Returns ERROR_SUCCESS or a Windows error code:
// ERROR_ALREADY_EXISTS when the folder exists, ERROR_BAD_PATHNAME for a relative path.
int WINAPI SHCreateDirectoryExW(HWND hwnd, LPCWSTR pszPath, const SECURITY_ATTRIBUTES* psa);
