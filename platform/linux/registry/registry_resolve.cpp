#include "registry_resolve.h"

#include <winhost/machine.h>

namespace winhost::registry {
namespace {

// Keys that cannot be deleted: the hive roots and the hives right below them.
bool IsHive(Store& store, KeyId key) {
  const KeyId parent = store.Parent(key);
  return parent == 0 || store.Parent(parent) == 0;
}

}  // namespace

LONG Locate(const OpenKey& base, const WCHAR* subKey, REGSAM sam, Location* out) {
  const bool machineX64 = Settings().x64;
  const LONG rc = ChooseView(sam, machineX64, Is64BitProcess(), &out->view32);
  if (rc != ERROR_SUCCESS) return rc;
  // A subkey is relative to its handle: a leading backslash is a path Windows cannot parse.
  if (subKey && subKey[0] == u'\\') return ERROR_BAD_PATHNAME;
  KeyPath names = SplitPath(subKey);
  for (const std::u16string& name : names) {
    if (name.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
  }
  if (names.empty() && !base.predefined) {
    // No subkey names the handle's own key, in whatever view the call asks for.
    out->logical = base.logical;
    out->physical = base.physical;
    out->view32 = base.view32;
    return ERROR_SUCCESS;
  }
  // A handle opened in the same view continues its own path; one from the other view continues from
  // where it physically is.
  out->logical = base.predefined || base.view32 == out->view32 ? base.logical : base.physical;
  for (std::u16string& name : names) out->logical.push_back(std::move(name));
  out->physical = out->view32 ? RedirectTo32(out->logical) : out->logical;
  if (machineX64) out->physical = FollowLinks(out->physical);
  return ERROR_SUCCESS;
}

LONG Walk(Store& store, const OpenKey& base, const KeyPath& physical, bool create, KeyId* out, bool* created) {
  if (!base.predefined && !store.Exists(base.id)) return ERROR_KEY_DELETED;
  KeyId key = 0;
  size_t next = 0;
  if (!base.predefined && StartsWith(physical, base.physical)) {
    key = base.id;
    next = base.physical.size();
  }
  for (; next < physical.size(); ++next) {
    KeyId child = store.FindChild(key, physical[next]);
    if (!child) {
      // Hive roots are never made by a call.
      if (!create || next == 0) return ERROR_FILE_NOT_FOUND;
      child = store.CreateChild(key, physical[next]);
      if (created) *created = true;
    }
    key = child;
  }
  *out = key;
  return ERROR_SUCCESS;
}

LONG KeyOf(Store& store, const OpenKey& base, KeyId* out) {
  if (!base.predefined) {
    *out = base.id;
    return store.Exists(base.id) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
  }
  Location where;
  const LONG rc = Locate(base, nullptr, 0, &where);
  return rc != ERROR_SUCCESS ? rc : Walk(store, base, where.physical, false, out);
}

LONG DeleteKeyAt(HKEY key, const WCHAR* subKey, REGSAM sam, bool withSubkeys) {
  OpenKey base;
  if (!LookUpKey(key, &base)) return ERROR_INVALID_HANDLE;
  Location where;
  const LONG rc = Locate(base, subKey, sam, &where);
  if (rc != ERROR_SUCCESS) return rc;
  Store* store = Store::Current();
  if (!store) return Store::Unavailable();
  return store->Transact(Store::Mode::Write, [&]() -> LONG {
    KeyId id = 0;
    const LONG walked = Walk(*store, base, where.physical, false, &id);
    if (walked != ERROR_SUCCESS) return walked;
    if (IsHive(*store, id) || (!withSubkeys && store->HasChildren(id))) return ERROR_ACCESS_DENIED;
    if (withSubkeys) {
      store->DeleteTree(id);
    } else {
      store->DeleteKey(id);
    }
    return ERROR_SUCCESS;
  });
}


REGSAM GrantedAccess(REGSAM sam) {
  constexpr REGSAM kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericExecute = 0x20000000u,
                   kGenericAll = 0x10000000u, kMaximumAllowed = 0x02000000u;
  REGSAM granted = sam & 0x3F;
  if (sam & (kGenericRead | kGenericExecute)) granted |= KEY_READ & 0x3F;
  if (sam & kGenericWrite) granted |= KEY_WRITE & 0x3F;
  if (sam & (kGenericAll | kMaximumAllowed)) granted |= KEY_ALL_ACCESS & 0x3F;
  return granted;
}

}  // namespace winhost::registry
