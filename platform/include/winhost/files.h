#pragma once
// File handles over host descriptors, for the parts of the host layer that make handles of their own
// (standard handles, pipes), and the open of a file that a scan of its folder has just seen.
#include <cstdint>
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

// Opens an existing file as CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
// FILE_FLAG_NO_BUFFERING, nullptr) does, for a caller that has just seen it as a regular file of
// `seenSize` bytes (a scan of its folder): a small file is not looked at again at the open. Its reads
// then find out whether it still is what was seen: one that has another size fails them with
// ERROR_FILE_INVALID, one that is no file (a folder now) with the read's own error.
HANDLE OpenSeenFileForReading(LPCWSTR name, std::uint64_t seenSize);

}  // namespace winhost
