#pragma once
// Handle inheritance between processes of the machine. A child that CreateProcessW starts with
// bInheritHandles receives the parent's inheritable file handles (files and pipes: the handles with a
// host descriptor) under the same handle values, as on Windows: the descriptors keep their numbers
// across the start and WINHOST_HANDLES names them ("<handle>:<descriptor>:<rights>:<unbuffered>",
// entries separated by ';'). The child's handle table starts with them.
#include <windows.h>
#include <winhost/handles.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace winhost {

inline constexpr char kInheritedHandlesVariable[] = "WINHOST_HANDLES";

struct Inheritance {
  std::vector<int> descriptors;  // to keep open, under the same numbers, in the child
  std::string variable;          // the child's WINHOST_HANDLES; empty when nothing is inherited
};

// What a child started with handle inheritance now receives.
Inheritance InheritableHandles();

// The handles this process inherited from its parent, read from WINHOST_HANDLES: value and object.
// Their descriptors are made close-on-exec again.
std::vector<std::pair<std::uintptr_t, std::shared_ptr<KernelObject>>> InheritedHandles();

}  // namespace winhost
