#pragma once
// What a fresh machine holds: the base registry keys and values of its Windows version, and the
// folders of drive C: (Windows, System32, SysWOW64 on x64, Program Files, the profiles with their
// shell folders, the temporary folders). The folders follow from the registry: they are the paths of
// the machine's environment and of its shell folders.
#include <string>

#include <winhost/machine.h>
#include <winhost/windows_releases.h>

namespace winhost::tool {

// The account of the machine's one user.
inline constexpr char16_t kUserName[] = u"Administrator";
inline constexpr char16_t kComputerName[] = u"WINHOST";

// Writes the base registry of the process's machine; false with a message on failure.
bool WriteBaseRegistry(const MachineSettings& settings, const WindowsRelease& release, std::string* error);

// Makes the folders of drive C: (root/drives/c); false with a message on failure.
bool MakeFolders(const MachineSettings& settings, std::string* error);

}  // namespace winhost::tool
