#pragma once
// A registry tree as text that both platforms print alike, for comparing an installation on a
// simulated machine with one under wine.
#include <windows.h>

#include <string>

#include "wtext.h"

// Every key at and below Root\Key in the view that View selects (KEY_WOW64_32KEY, KEY_WOW64_64KEY or 0)
// with its values: a line with the key's name (RootName\Key\...), then "    name    TYPE    data" per
// value. Subkeys and values are sorted by name ignoring case, as registries enumerate them differently.
std::basic_string<WCHAR> DumpRegistry(HKEY Root, LPCWSTR RootName, LPCWSTR Key, REGSAM View);
