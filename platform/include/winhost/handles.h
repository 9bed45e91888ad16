#pragma once
// The process's table of kernel-object handles. Files, find enumerations, processes, tokens and the
// other kernel objects of the host layer derive from KernelObject and are registered here to get a
// HANDLE. A handle keeps its object alive; CloseHandle removes the handle, and the object is destroyed
// when its last handle is closed and no call that looked it up is still using it. Thread-safe.
#include <memory>
#include <string>

#include "win32/base.h"

namespace winhost {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // The host file descriptor behind the object, or -1. Lets the process layer hand a file or pipe
  // to a child as its standard handle.
  virtual int Descriptor() const { return -1; }
  // Called by CloseHandle once the handle is gone: work the object still owes its callers is finished
  // here (a file's writes in flight), and its failure, a Windows error, makes CloseHandle fail.
  virtual DWORD FinishPending() { return 0; }
  // What a child process needs to make the object again from the same descriptor when it inherits
  // the handle (winhost/files.h, InheritedFile); empty for an object that cannot be inherited.
  virtual std::string InheritanceRecord() const { return {}; }
};

// Registers the object and returns its new handle (never null, never INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object, bool inheritable = false);

// The object behind a handle, or null for a handle that is not open.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

// The object behind a handle as the given type, or null when the handle is not open or its object is
// of another type. Callers set ERROR_INVALID_HANDLE (6) on null.
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Removes the handle; false when it is not open.
bool CloseKernelHandle(HANDLE handle);

// A second handle to the same object (DuplicateHandle); null when the source is not open.
HANDLE DuplicateKernelHandle(HANDLE handle, bool inheritable);

// Whether a child process started with handle inheritance receives the handle (file and pipe handles,
// those with a host descriptor, under the same handle value).
bool IsHandleInheritable(HANDLE handle);
bool SetHandleInheritable(HANDLE handle, bool inheritable);

}  // namespace winhost
