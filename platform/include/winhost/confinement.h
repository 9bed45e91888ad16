#pragma once
// Confinement: a machine folder is data, not trust. What a machine stores for later and the host
// carries out without the user naming it (pending file renames, run-once commands, services' image
// paths) acts only inside the machine's drives. A confined process (WINHOST_CONFINED=1, which every
// program it starts inherits) maps no path outside them: host paths and paths that lead out through a
// symbolic link fail with ERROR_ACCESS_DENIED, and a program outside them cannot be started. Host
// paths given on the command line by the person running winhost stay allowed: `winhost run` is not
// confined.
#include <optional>
#include <string>

#include "win32/base.h"

namespace winhost {

inline constexpr char kConfinedVariable[] = "WINHOST_CONFINED";

// True for a confined process.
bool IsConfined();

// Confines this process, and the programs it starts, from now on.
void Confine();

// ERROR_SUCCESS when a host path (as MapToHostPath gives it: absolute, no "." or "..") lies inside the
// machine's drives, the folders on the way and the path itself (when it exists) resolved through
// their symbolic links; ERROR_ACCESS_DENIED otherwise. The null device (NUL) is allowed: it holds
// nothing.
DWORD CheckInsideDrives(const std::string& hostPath);

// Host paths a program of a machine may reach beyond the drives: what the person running it named.
// `winhost run` sets WINHOST_HOST_PATHS to the host paths on its command line (the program and its
// arguments, ':'-separated, after any the person set there), and CreateProcessW hands the same value
// to every child whatever environment it is given, so a path taken from the machine's registry or
// files never reaches the host elsewhere. A process that joins a machine by setting WINHOST_ROOT
// itself, without the variable, is the person's own and may reach any host path.
inline constexpr char kHostPathsVariable[] = "WINHOST_HOST_PATHS";

// The process's WINHOST_HOST_PATHS as it started; none when it was not set.
const std::optional<std::string>& GivenHostPaths();

// ERROR_SUCCESS when a process of a machine may use this absolute host path (outside the drives):
// outside a machine, the null device, or a path equal to or below one of the given host paths (".."
// taken away first); ERROR_ACCESS_DENIED otherwise, and always when confined.
DWORD CheckHostPath(const std::string& hostPath);

}  // namespace winhost
