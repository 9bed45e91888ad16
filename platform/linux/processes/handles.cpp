#include <winhost/handles.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <winhost/files.h>

#include "handle_inheritance.h"

namespace winhost {
namespace {

struct Entry {
  std::shared_ptr<KernelObject> object;
  bool inheritable = false;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Entry> entries;
  // Handle values grow by 4 as on Windows and are not reused, so a stale handle stays invalid.
  std::uintptr_t next = 0x100;
};

Table& TheTable() {
  // Never destroyed: handles may be closed during exit. It starts with the handles this process inherited.
  static Table* table = [] {
    auto* t = new Table;
    for (auto& [value, object] : InheritedHandles()) {
      t->entries.emplace(value, Entry{std::move(object), true});
      t->next = std::max(t->next, value + 4);
    }
    return t;
  }();
  return *table;
}

std::uintptr_t Key(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object, bool inheritable) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const std::uintptr_t value = t.next;
  t.next += 4;
  t.entries.emplace(value, Entry{std::move(object), inheritable});
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const auto it = t.entries.find(Key(handle));
  return it == t.entries.end() ? nullptr : it->second.object;
}

bool CloseKernelHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> last;  // destroyed after the lock is released
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const auto it = t.entries.find(Key(handle));
  if (it == t.entries.end()) return false;
  last = std::move(it->second.object);
  t.entries.erase(it);
  return true;
}

HANDLE DuplicateKernelHandle(HANDLE handle, bool inheritable) {
  std::shared_ptr<KernelObject> object = LookupHandle(handle);
  return object ? RegisterHandle(std::move(object), inheritable) : nullptr;
}

bool IsHandleInheritable(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const auto it = t.entries.find(Key(handle));
  return it != t.entries.end() && it->second.inheritable;
}

Inheritance InheritableHandles() {
  Inheritance inheritance;
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  for (const auto& [value, entry] : t.entries) {
    if (!entry.inheritable) continue;
    // Descriptors 0 to 2 are the standard handles, which every child gets.
    const int fd = entry.object->Descriptor();
    const std::string record = entry.object->InheritanceRecord();
    if (fd < 3 || record.empty()) continue;
    if (!inheritance.variable.empty()) inheritance.variable += ';';
    inheritance.variable += std::to_string(value) + ':' + record;
    inheritance.descriptors.push_back(fd);
  }
  return inheritance;
}

std::vector<std::pair<std::uintptr_t, std::shared_ptr<KernelObject>>> InheritedHandles() {
  std::vector<std::pair<std::uintptr_t, std::shared_ptr<KernelObject>>> inherited;
  const char* variable = std::getenv(kInheritedHandlesVariable);
  std::string_view rest = variable ? variable : "";
  while (!rest.empty()) {
    const std::string_view item = rest.substr(0, rest.find(';'));
    rest.remove_prefix(std::min(rest.size(), item.size() + 1));
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string value(item.substr(0, colon));
    char* end = nullptr;
    const unsigned long long handle = std::strtoull(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0') continue;
    // A record naming a descriptor that is not open here (not from the parent) names nothing.
    if (std::shared_ptr<KernelObject> object = InheritedFile(std::string(item.substr(colon + 1))))
      inherited.emplace_back(static_cast<std::uintptr_t>(handle), std::move(object));
  }
  return inherited;
}

bool SetHandleInheritable(HANDLE handle, bool inheritable) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const auto it = t.entries.find(Key(handle));
  if (it == t.entries.end()) return false;
  it->second.inheritable = inheritable;
  return true;
}

}  // namespace winhost

BOOL WINAPI CloseHandle(HANDLE handle) {
  // The pseudo handles of the current process (-1) and thread (-2) close without effect.
  const auto value = reinterpret_cast<LONG_PTR>(handle);
  if (value == -1 || value == -2) return TRUE;
  const std::shared_ptr<winhost::KernelObject> object = winhost::LookupHandle(handle);
  if (!object || !winhost::CloseKernelHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (const DWORD error = object->FinishPending()) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
