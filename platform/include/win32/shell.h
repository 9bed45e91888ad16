#pragma once
// Shell folders and the shell's recursive folder and key operations.
#include "win32/base.h"
#include "win32/errors.h"

// Shell folder ids (CSIDL) with the folder each names on the machine's Windows version.
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTMENU 0x000b
#define CSIDL_COMMON_STARTMENU 0x0016
#define CSIDL_COMMON_PROGRAMS 0x0017
#define CSIDL_COMMON_DESKTOPDIRECTORY 0x0019
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROFILE 0x0028
#define CSIDL_SYSTEMX86 0x0029
#define CSIDL_PROGRAM_FILESX86 0x002a
#define CSIDL_PROGRAM_FILES_COMMON 0x002b
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

HRESULT WINAPI SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR commandLine, int* count);

#define SHGetFolderPath SHGetFolderPathW

#include "win32/registry.h"

// Recursive key operations (shlwapi).
LSTATUS WINAPI SHCopyKeyW(HKEY hkeySrc, LPCWSTR pszSrcSubKey, HKEY hkeyDest, DWORD fReserved);
LSTATUS WINAPI SHDeleteKeyW(HKEY hkey, LPCWSTR pszSubKey);

// Creates a folder with every missing parent (shell32). Returns ERROR_SUCCESS or a Windows error code:
// ERROR_ALREADY_EXISTS when the folder exists, ERROR_BAD_PATHNAME for a relative path.
int WINAPI SHCreateDirectoryExW(HWND hwnd, LPCWSTR pszPath, const SECURITY_ATTRIBUTES* psa);

// The generic names of a Unicode build.
#define SHCreateDirectoryEx SHCreateDirectoryExW
#define SHCopyKey SHCopyKeyW
#define SHDeleteKey SHDeleteKeyW
