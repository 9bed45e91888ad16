#pragma once
// Confinement: a machine folder is data, not trust. What a machine stores for later and the host
// carries out without the user naming it (pending file renames, run-once commands, services' image
// paths) acts only inside the machine's drives. A confined process (WINHOST_CONFINED=1, which every
// program it starts inherits) maps no path outside them: host paths and paths that lead out through a
// symbolic link fail with ERROR_ACCESS_DENIED, and a program outside them cannot be started. Host
// paths given on the command line by the person running winhost stay allowed: `winhost run` is not
// confined.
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

}  // namespace winhost
