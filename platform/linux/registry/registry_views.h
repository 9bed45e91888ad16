#pragma once
// Where registry paths lead: the predefined keys, and the two views of a 64-bit machine.
//
// A key path here is the list of its names from the hive root on: {u"HKEY_LOCAL_MACHINE", u"SOFTWARE",
// ...}. HKEY_CURRENT_USER is HKEY_USERS\<the user's SID>, HKEY_CLASSES_ROOT is
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
//
// On an x64 machine a 32-bit program sees the 32-bit view, as Windows 7 lays it out: HKLM\SOFTWARE is
// redirected to HKLM\SOFTWARE\Wow6432Node, except for the shared keys (SOFTWARE\Classes and the others
// listed in registry_views.cpp); SOFTWARE\Classes\{CLSID, DirectShow, Interface, Media Type,
// MediaFoundation} of HKLM and of every user are redirected to Classes\Wow6432Node. KEY_WOW64_64KEY
// and KEY_WOW64_32KEY choose a view explicitly. An x86 machine has one view and ignores both flags.
#include <windows.h>

#include <string>
#include <vector>

#include <winhost/registry.h>

namespace winhost::registry {

using KeyPath = std::vector<std::u16string>;

inline constexpr char16_t kLocalMachine[] = u"HKEY_LOCAL_MACHINE";
inline constexpr char16_t kUsers[] = u"HKEY_USERS";
using winhost::kUserSid;

// The path of a predefined key, or empty for any other handle.
KeyPath PredefinedPath(HKEY key);

// Splits a subkey string at its backslashes, dropping empty names.
KeyPath SplitPath(const WCHAR* subKey);

// Whether a call with access `sam` works in the 32-bit view. ERROR_INVALID_PARAMETER when both view
// flags are given.
LONG ChooseView(REGSAM sam, bool machineX64, bool process64, bool* view32);

// The physical path of `path` as a 32-bit program sees it on an x64 machine.
KeyPath RedirectTo32(const KeyPath& path);

// Follows the compatibility links of an x64 machine's registry (SOFTWARE\Wow6432Node\Classes is
// SOFTWARE\Classes\Wow6432Node; Classes\Wow6432Node\{AppID, Protocols, TypeLib} are the shared
// Classes\{...}).
KeyPath FollowLinks(const KeyPath& path);

bool SameName(const std::u16string& a, const std::u16string& b);
// True when `path` begins with all of `prefix`.
bool StartsWith(const KeyPath& path, const KeyPath& prefix);

}  // namespace winhost::registry
