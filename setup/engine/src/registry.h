#pragma once
// Registry operations of the engine. ExtraSAM is added to every access asked for (0, or
// KEY_WOW64_64KEY for keys that must land in the 64-bit view). Each returns true on success.
#include <windows.h>

#include "wtext.h"

bool Exists(HKEY Base, LPCWSTR Key, LPCWSTR Value = 0, REGSAM ExtraSAM = 0);
bool CreateKey(HKEY Base, LPCWSTR Key, REGSAM ExtraSAM = 0);
// Copies the values and subkeys of Base\Source into Base\Dest (created, or merged into when it exists).
bool CopyKey(HKEY Base, LPCWSTR Source, LPCWSTR Dest, REGSAM ExtraSAM = 0);
// Deletes value Value of Base\Key, or with Value null the whole key with its subkeys.
bool DeleteKey(HKEY Base, LPCWSTR Key, LPCWSTR Value = 0, REGSAM ExtraSAM = 0);
// Reads value Name into Data, a buffer of Size bytes. Data keeps what was there when the read fails.
bool QueryValue(HKEY Base, LPCWSTR Key, LPCWSTR Name, DWORD Type, LPBYTE Data, DWORD Size, REGSAM ExtraSAM = 0);
// Writes value Name into the existing key Base\Key.
bool SetValue(HKEY Base, LPCWSTR Key, LPCWSTR Name, DWORD Type, const BYTE* Data, DWORD DataSize, REGSAM ExtraSAM = 0);
bool SetStringValue(HKEY Base, LPCWSTR Key, LPCWSTR Name, LPCWSTR String, REGSAM ExtraSAM = 0);
bool SetDwordValue(HKEY Base, LPCWSTR Key, LPCWSTR Name, DWORD Value, REGSAM ExtraSAM = 0);
