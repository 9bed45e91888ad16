#pragma once
// File handles over host descriptors, for the parts of the host layer that make handles of their own
// (standard handles, pipes).
#include "win32/base.h"

namespace winhost {

// Registers a handle for an open host descriptor, which the handle then owns (closing the handle closes
// it). `access` takes GENERIC_READ/GENERIC_WRITE and the FILE_* data rights; ReadFile, WriteFile and the
// other file calls then work on the handle. Returns null when fd is not an open descriptor.
HANDLE RegisterDescriptor(int fd, DWORD access, bool inheritable = false);

}  // namespace winhost
