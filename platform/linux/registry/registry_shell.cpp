// The shell's recursive key operations, each one transaction: a failed copy or deletion changes
// nothing.
#include <windows.h>
#include <shlwapi.h>

#include "registry_resolve.h"

using namespace winhost::registry;

LSTATUS WINAPI SHDeleteKeyW(HKEY hkey, LPCWSTR pszSubKey) { return DeleteKeyAt(hkey, pszSubKey, 0, true); }

LSTATUS WINAPI SHCopyKeyW(HKEY hkeySrc, LPCWSTR pszSrcSubKey, HKEY hkeyDest, DWORD) {
  OpenKey source, dest;
  if (!LookUpKey(hkeySrc, &source) || !LookUpKey(hkeyDest, &dest)) return ERROR_INVALID_HANDLE;
  Location where;
  LONG rc = Locate(source, pszSrcSubKey, 0, &where);
  if (rc != ERROR_SUCCESS) return rc;
  Store* store = Store::Current();
  if (!store) return Store::Unavailable();
  return store->Transact(Store::Mode::Write, [&]() -> LONG {
    KeyId from = 0, to = 0;
    LONG found = Walk(*store, source, where.physical, false, &from);
    if (found == ERROR_SUCCESS) found = KeyOf(*store, dest, &to);
    if (found != ERROR_SUCCESS) return found;
    // The whole source is read before anything is written, so a destination inside the source
    // does not feed the copy.
    const Tree tree = store->ReadTree(from);
    if (!tree.values.empty() && !(dest.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!tree.children.empty() && !(dest.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    store->WriteTree(to, tree);
    return ERROR_SUCCESS;
  });
}
