#pragma once
// Finding the key that a registry call names: a handle, a subkey path and the view chosen by the
// call's access flags lead to a path in the database, and within a transaction to a key id.
#include <windows.h>

#include "registry_handles.h"
#include "registry_store.h"

namespace winhost::registry {

// Windows' limits: a key's name (one step of a path) and a value's name, in characters.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;

struct Location {
  KeyPath logical;
  KeyPath physical;
  bool view32 = false;
};

// Where `base`\`subKey` is in the view that `sam` chooses for this process. ERROR_BAD_PATHNAME for a
// subkey that starts with a backslash, ERROR_INVALID_PARAMETER for a name longer than Windows allows.
LONG Locate(const OpenKey& base, const WCHAR* subKey, REGSAM sam, Location* out);

// The key at `physical`; with `create`, missing keys on the way are made (and *created says so).
// Starts from `base` when the path runs through it. ERROR_KEY_DELETED when `base` is gone.
LONG Walk(Store& store, const OpenKey& base, const KeyPath& physical, bool create, KeyId* out,
          bool* created = nullptr);

// The key behind an open handle.
LONG KeyOf(Store& store, const OpenKey& base, KeyId* out);

// Deletes `key`\`subKey` in the view `sam` chooses: with its subkeys, or only when it has none
// (ERROR_ACCESS_DENIED otherwise).
LONG DeleteKeyAt(HKEY key, const WCHAR* subKey, REGSAM sam, bool withSubkeys);

// The rights a requested access grants, generic rights mapped onto key rights.
REGSAM GrantedAccess(REGSAM sam);

}  // namespace winhost::registry
