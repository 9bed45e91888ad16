#pragma once
// The process's open registry keys. An HKEY is an entry of this table (predefined keys excepted);
// handles are never reused within a process, so a closed one stays invalid.
#include <windows.h>

#include "registry_store.h"
#include "registry_views.h"

namespace winhost::registry {

struct OpenKey {
  bool predefined = false;  // HKEY_LOCAL_MACHINE etc.: no id, found by path on every call
  KeyId id = 0;
  KeyPath logical;   // the path asked for
  KeyPath physical;  // the path in the database, after the view's redirection
  bool view32 = false;
  REGSAM access = 0;  // specific key rights granted (KEY_QUERY_VALUE, ...)
};

// The key behind `key`; false for a handle that is not open in this process.
bool LookUpKey(HKEY key, OpenKey* out);
HKEY AddKey(OpenKey key);
bool RemoveKey(HKEY key);

}  // namespace winhost::registry
