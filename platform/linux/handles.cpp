#include <winhost/handles.h>

#include <windows.h>

#include <mutex>
#include <unordered_map>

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
  static Table* table = new Table;  // never destroyed: handles may be closed during exit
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
