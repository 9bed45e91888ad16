// The registry functions of advapi32 over the machine's registry database. Each call is one
// transaction; outside a machine every call fails with ERROR_REGISTRY_IO_FAILED, in a machine whose
// registry is damaged with ERROR_REGISTRY_CORRUPT.
#include <windows.h>

#include <cstring>

#include "registry_resolve.h"
#include "utf16.h"

using namespace winhost::registry;

namespace {

std::u16string_view NameOf(const WCHAR* name) {
  return std::u16string_view(name, utf16::Length(name));
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Hands value data to a caller's buffer with the size rules of RegQueryValueExW: a null buffer asks
// for the size, a short one gets ERROR_MORE_DATA and the size needed. A string that was stored
// without its terminator gets one when the buffer has room for it (not counted in the size).
LONG CopyData(const std::vector<BYTE>& data, DWORD type, LPBYTE out, LPDWORD size) {
  if (!size) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(data.size());
  if (out) {
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(out, data.data(), needed);
    const bool terminated = needed >= 2 && data[needed - 1] == 0 && data[needed - 2] == 0;
    if (IsStringType(type) && !terminated && *size >= needed + 2) {
      out[needed] = 0;
      out[needed + 1] = 0;
    }
  }
  *size = needed;
  return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *chars characters (terminator included).
LONG CopyName(const std::u16string& name, LPWSTR out, LPDWORD chars) {
  if (name.size() >= *chars) return ERROR_MORE_DATA;
  std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
  out[name.size()] = 0;
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

void ToFileTime(uint64_t time, PFILETIME out) {
  if (!out) return;
  out->dwLowDateTime = static_cast<DWORD>(time);
  out->dwHighDateTime = static_cast<DWORD>(time >> 32);
}

// Runs `body` on the key behind `key` in one transaction, once the handle is known to grant `need`.
template <typename Body>
LONG OnKey(HKEY key, REGSAM need, Store::Mode mode, Body body) {
  OpenKey base;
  if (!LookUpKey(key, &base)) return ERROR_INVALID_HANDLE;
  if ((base.access & need) != need) return ERROR_ACCESS_DENIED;
  Store* store = Store::Current();
  if (!store) return Store::Unavailable();
  return store->Transact(mode, [&]() -> LONG {
    KeyId id = 0;
    const LONG rc = KeyOf(*store, base, &id);
    return rc != ERROR_SUCCESS ? rc : body(*store, id);
  });
}

LONG OpenOrCreate(HKEY key, LPCWSTR subKey, REGSAM sam, bool create, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  if (!LookUpKey(key, &base)) return ERROR_INVALID_HANDLE;
  Location where;
  LONG rc = Locate(base, subKey, sam, &where);
  if (rc != ERROR_SUCCESS) return rc;
  Store* store = Store::Current();
  if (!store) return Store::Unavailable();
  KeyId id = 0;
  bool created = false;
  rc = store->Transact(create ? Store::Mode::Write : Store::Mode::Read, [&]() -> LONG {
    created = false;
    const LONG walked = Walk(*store, base, where.physical, create, &id, &created);
    if (walked == ERROR_SUCCESS && created && !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    return walked;
  });
  if (rc != ERROR_SUCCESS) return rc;
  *result = AddKey(OpenKey{false, id, std::move(where.logical), std::move(where.physical), where.view32,
                           GrantedAccess(sam)});
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  return OpenOrCreate(hKey, lpSubKey, samDesired, false, phkResult, nullptr);
}

LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                               struct _SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  // Volatile keys are kept like any other key.
  return OpenOrCreate(hKey, lpSubKey, samDesired, true, phkResult, lpdwDisposition);
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  if (!PredefinedPath(hKey).empty()) return ERROR_SUCCESS;
  return RemoveKey(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  const LONG rc = OnKey(hKey, KEY_QUERY_VALUE, Store::Mode::Read, [&](Store& store, KeyId id) -> LONG {
    return store.GetValue(id, NameOf(lpValueName), &type, &data) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (lpType) *lpType = type;
  return CopyData(data, type, lpData, lpcbData);
}

LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                              DWORD cbData) {
  if (!lpData && cbData) return ERROR_NOACCESS;
  if (NameOf(lpValueName).size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  return OnKey(hKey, KEY_SET_VALUE, Store::Mode::Write, [&](Store& store, KeyId id) -> LONG {
    store.SetValue(id, NameOf(lpValueName), dwType, lpData, cbData);
    return ERROR_SUCCESS;
  });
}

LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  return OnKey(hKey, KEY_SET_VALUE, Store::Mode::Write, [&](Store& store, KeyId id) -> LONG {
    return store.DeleteValue(id, NameOf(lpValueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS WINAPI RegDeleteKeyExW(HKEY hKey, LPCWSTR lpSubKey, REGSAM samDesired, DWORD) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  // A key with subkeys is refused, as by Windows; SHDeleteKeyW deletes trees.
  return DeleteKeyAt(hKey, lpSubKey, samDesired, false);
}

LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) { return RegDeleteKeyExW(hKey, lpSubKey, 0, 0); }

LSTATUS WINAPI RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  OpenKey base;
  if (!LookUpKey(hKey, &base)) return ERROR_INVALID_HANDLE;
  constexpr REGSAM kNeeded = KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;
  if ((base.access & kNeeded) != kNeeded) return ERROR_ACCESS_DENIED;
  // A subkey goes whole, in one transaction.
  if (lpSubKey) return DeleteKeyAt(hKey, lpSubKey, 0, true);
  // Without one the key itself stays and loses its subkeys and values (these need KEY_SET_VALUE).
  return OnKey(hKey, kNeeded, Store::Mode::Write, [&](Store& store, KeyId id) -> LONG {
    std::vector<std::u16string> subkeys, values;
    SubKey sub;
    for (DWORD i = 0; store.EnumKey(id, i, &sub); ++i) subkeys.push_back(sub.name);
    Value value;
    for (DWORD i = 0; store.EnumValue(id, i, &value); ++i) values.push_back(value.name);
    if (!values.empty() && !(base.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    for (const std::u16string& name : subkeys) store.DeleteTree(store.FindChild(id, name));
    for (const std::u16string& name : values) store.DeleteValue(id, name);
    store.Touch(id);
    return ERROR_SUCCESS;
  });
}

LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName || lpReserved) return ERROR_INVALID_PARAMETER;
  SubKey sub;
  const LONG rc = OnKey(hKey, KEY_ENUMERATE_SUB_KEYS, Store::Mode::Read, [&](Store& store, KeyId id) -> LONG {
    return store.EnumKey(id, dwIndex, &sub) ? ERROR_SUCCESS : ERROR_NO_MORE_ITEMS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (CopyName(sub.name, lpName, lpcchName) != ERROR_SUCCESS) return ERROR_MORE_DATA;
  if (lpClass && lpcchClass) {  // keys have no class
    if (*lpcchClass == 0) return ERROR_MORE_DATA;
    lpClass[0] = 0;
    *lpcchClass = 0;
  }
  ToFileTime(sub.written, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                             LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  Value value;
  const LONG rc = OnKey(hKey, KEY_QUERY_VALUE, Store::Mode::Read, [&](Store& store, KeyId id) -> LONG {
    return store.EnumValue(id, dwIndex, &value) ? ERROR_SUCCESS : ERROR_NO_MORE_ITEMS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (CopyName(value.name, lpValueName, lpcchValueName) != ERROR_SUCCESS) return ERROR_MORE_DATA;
  if (lpType) *lpType = value.type;
  return CopyData(value.data, value.type, lpData, lpcbData);
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  if (lpReserved) return ERROR_INVALID_PARAMETER;
  KeyInfo info;
  const LONG rc = OnKey(hKey, KEY_QUERY_VALUE, Store::Mode::Read, [&](Store& store, KeyId id) -> LONG {
    info = store.Info(id);
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = info.subKeys;
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = info.maxSubKeyLength;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = info.values;
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = info.maxValueNameLength;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = info.maxValueSize;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  ToFileTime(info.written, lpftLastWriteTime);
  return ERROR_SUCCESS;
}
