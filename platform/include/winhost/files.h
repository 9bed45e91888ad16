#pragma once
// File handles over host descriptors, for the parts of the host layer that make handles of their own
// (standard handles, pipes).
#include <memory>
#include <string>

#include "win32/base.h"
#include "winhost/handles.h"

namespace winhost {

// Registers a handle for an open host descriptor, which the handle then owns (closing the handle closes
// it). `access` takes GENERIC_READ/GENERIC_WRITE and the FILE_* data rights; ReadFile, WriteFile and the
// other file calls then work on the handle. Returns null when fd is not an open descriptor.
HANDLE RegisterDescriptor(int fd, DWORD access, bool inheritable = false);

// The object of a file handle inherited from the parent process, made from the record the parent's
// object gave (KernelObject::InheritanceRecord); its descriptor is made close-on-exec again. Null
// when the record is malformed or names a descriptor that is not open here.
std::shared_ptr<KernelObject> InheritedFile(const std::string& record);

}  // namespace winhost
