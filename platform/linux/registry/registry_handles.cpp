#include "registry_handles.h"

#include <mutex>
#include <unordered_map>

namespace winhost::registry {
namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, OpenKey> keys;
  uintptr_t next = 0x1000;  // multiples of 4, like kernel handles; far below the predefined keys
};

Table& Keys() {
  static Table table;
  return table;
}

}  // namespace

bool LookUpKey(HKEY key, OpenKey* out) {
  KeyPath predefined = PredefinedPath(key);
  if (!predefined.empty()) {
    *out = OpenKey{true, 0, predefined, predefined, false, KEY_ALL_ACCESS};
    return true;
  }
  Table& t = Keys();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.keys.find(reinterpret_cast<uintptr_t>(key));
  if (it == t.keys.end()) return false;
  *out = it->second;
  return true;
}

HKEY AddKey(OpenKey key) {
  Table& t = Keys();
  std::lock_guard<std::mutex> lock(t.mutex);
  const uintptr_t handle = t.next;
  t.next += 4;
  t.keys.emplace(handle, std::move(key));
  return reinterpret_cast<HKEY>(handle);
}

bool RemoveKey(HKEY key) {
  Table& t = Keys();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.keys.erase(reinterpret_cast<uintptr_t>(key)) == 1;
}

}  // namespace winhost::registry
