#pragma once
// Windows paths of the simulated machine and their host paths.
//
// Drive X: is the folder <machine root>/drives/<x>. A Windows path may be absolute (C:\a, C:/a), relative
// to the current folder (a\b, ..\b), relative to the current drive's root (\a), relative to a drive
// (C:a) or carry the \\?\ or \??\ prefix; '/' separates like '\', "." and ".." are resolved, and trailing
// dots and spaces of a name are dropped, as Windows does. Existing names resolve ignoring case; names
// that do not exist yet keep the case given. An absolute POSIX path (/tmp/x) passes through unchanged, so
// Linux callers use ordinary paths. The process's current folder is the host current directory, so
// children inherit it; outside a machine (no WINHOST_ROOT) it is a POSIX path and drive paths fail
// with ERROR_PATH_NOT_FOUND.
//
// For a 32-bit program on an x64 machine, C:\Windows\System32 maps to C:\Windows\SysWOW64 (except the
// folders that Windows exempts) while the calling thread's redirection is enabled, and
// C:\Windows\Sysnative reaches the real System32.
#include <string>
#include <string_view>

#include "win32/base.h"

namespace winhost {

// Maps a Windows or POSIX path to its host path. Returns ERROR_SUCCESS, or ERROR_PATH_NOT_FOUND (no such
// drive, no machine, empty path), ERROR_INVALID_NAME (a character Windows forbids in names),
// ERROR_BAD_NETPATH (UNC paths), ERROR_FILE_NOT_FOUND (device paths) or, in a confined process
// (winhost/confinement.h), ERROR_ACCESS_DENIED for a path outside the machine's drives. When leaf is
// given it receives the last name as the caller wrote it (what a rename calls the new file), empty for
// a POSIX path.
DWORD MapToHostPath(std::u16string_view path, std::string& hostPath, std::string* leaf = nullptr);

// The Windows form of a host path: X:\... for a path on a drive of the machine, the path itself otherwise.
std::u16string ToWindowsPath(std::string_view hostPath);

// The full Windows form of a path without touching the disk (GetFullPathNameW): relative forms are
// completed from the current folder, "." and ".." resolved, '/' becomes '\'. ERROR_SUCCESS or an error.
DWORD FullWindowsPath(std::u16string_view path, std::u16string& fullPath);

// Why a host path cannot be found: ERROR_FILE_NOT_FOUND when its folder exists, else ERROR_PATH_NOT_FOUND.
DWORD MissingPathError(const std::string& hostPath);

// The volume a host path lies on: the drive letter for the machine's drives, else the host device.
// Moves between different volumes need MOVEFILE_COPY_ALLOWED.
std::string VolumeOf(const std::string& hostPath);

// WOW64 file-system redirection of the calling thread (Wow64DisableWow64FsRedirection and
// Wow64RevertWow64FsRedirection switch it). Enabled by default; only 32-bit programs on x64 machines
// are redirected at all. SetWow64FsRedirection returns the previous state.
bool Wow64FsRedirectionEnabled();
bool SetWow64FsRedirection(bool enabled);

}  // namespace winhost
