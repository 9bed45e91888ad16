// The program's own resources, from the table that winhost_add_resources links into it.
#include <windows.h>
#include <winhost/resource_table.h>

#include <memory>
#include <string>
#include <vector>

#include "module_table.h"
#include "utf16.h"

// Defined by the generated resource file; absent (null) in a program without resources.
extern "C" __attribute__((weak)) const WinhostResourceEntry winhost_resources[];
extern "C" __attribute__((weak)) const unsigned long winhost_resource_count;

namespace {

// A type or name as the caller gives it: an integer id, or a string compared ignoring case.
struct ResourceId {
  bool isInteger = false;
  WORD id = 0;
  std::u16string text;
};

ResourceId FromCaller(LPCWSTR value) {
  ResourceId r;
  if (IS_INTRESOURCE(value)) {
    r.isInteger = true;
    r.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value));
    return r;
  }
  std::u16string_view text(value, utf16::Length(value));
  // "#123" names the integer id 123.
  if (text.size() > 1 && text[0] == u'#') {
    unsigned long id = 0;
    bool digits = true;
    for (char16_t c : text.substr(1)) {
      if (c < u'0' || c > u'9' || id > 0xFFFF) {
        digits = false;
        break;
      }
      id = id * 10 + (c - u'0');
    }
    if (digits && id <= 0xFFFF) {
      r.isInteger = true;
      r.id = static_cast<WORD>(id);
      return r;
    }
  }
  r.text = text;
  return r;
}

// One linked resource with its type and name in UTF-16, made once per process.
struct Resource {
  ResourceId type;
  ResourceId name;
  WORD language = 0;
  const BYTE* data = nullptr;
  DWORD size = 0;
};

ResourceId FromTable(const char* text, unsigned long id) {
  ResourceId r;
  if (!text) {
    r.isInteger = true;
    r.id = static_cast<WORD>(id);
  } else {
    r.text = utf16::FromUtf8(text);
  }
  return r;
}

const std::vector<Resource>& Resources() {
  static const std::vector<Resource> all = [] {
    std::vector<Resource> v;
    if (!winhost_resources) return v;
    for (unsigned long i = 0; i < winhost_resource_count; ++i) {
      const WinhostResourceEntry& e = winhost_resources[i];
      v.push_back({FromTable(e.type, e.typeId), FromTable(e.name, e.nameId), e.language, e.begin,
                   static_cast<DWORD>(e.end - e.begin)});
    }
    return v;
  }();
  return all;
}

bool Matches(const ResourceId& a, const ResourceId& b) {
  if (a.isInteger != b.isInteger) return false;
  return a.isInteger ? a.id == b.id : utf16::EqualIgnoreCase(a.text, b.text);
}

// Finds type and name; language -1 takes the best language as FindResourceW does: neutral, then the
// user's language, then English (US), then the first one linked.
HRSRC Find(HMODULE module, LPCWSTR type, LPCWSTR name, int language) {
  if (!winhost::IsOwnModule(module) || Resources().empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  if (!type || !name) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const ResourceId wantedType = FromCaller(type);
  const ResourceId wantedName = FromCaller(name);
  bool typeSeen = false;
  std::vector<const Resource*> named;
  for (const Resource& r : Resources()) {
    if (!Matches(r.type, wantedType)) continue;
    typeSeen = true;
    if (Matches(r.name, wantedName)) named.push_back(&r);
  }
  if (named.empty()) {
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const auto byLanguage = [&](WORD lang) -> HRSRC {
    for (const Resource* r : named) {
      if (r->language == lang) return reinterpret_cast<HRSRC>(const_cast<Resource*>(r));
    }
    return nullptr;
  };
  if (language >= 0) {
    if (HRSRC found = byLanguage(static_cast<WORD>(language))) return found;
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
  }
  for (WORD lang : {WORD(0), GetUserDefaultLangID(), WORD(0x0409)}) {
    if (HRSRC found = byLanguage(lang)) return found;
  }
  return reinterpret_cast<HRSRC>(const_cast<Resource*>(named.front()));
}

}  // namespace

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) { return Find(module, type, name, -1); }

HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return Find(module, type, name, language);
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  if (!resource || !winhost::IsOwnModule(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<BYTE*>(reinterpret_cast<const Resource*>(resource)->data);
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  if (!resource || !winhost::IsOwnModule(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return reinterpret_cast<const Resource*>(resource)->size;
}

BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

BOOL WINAPI EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW callback, LONG_PTR param) {
  if (!winhost::IsOwnModule(module) || Resources().empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  if (!type || !callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ResourceId wantedType = FromCaller(type);
  // Each name once, in build order, even when it is linked in several languages.
  std::vector<const Resource*> names;
  for (const Resource& r : Resources()) {
    if (!Matches(r.type, wantedType)) continue;
    bool seen = false;
    for (const Resource* n : names) seen = seen || Matches(n->name, r.name);
    if (!seen) names.push_back(&r);
  }
  if (names.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  for (const Resource* r : names) {
    // The callback gets a name of its own to read: a copy for strings, the id for integers.
    std::u16string copy = r->name.text;
    LPWSTR name = r->name.isInteger ? MAKEINTRESOURCEW(r->name.id) : copy.data();
    if (!callback(module ? module : winhost::OwnModule(), type, name, param)) {
      SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
      return FALSE;
    }
  }
  return TRUE;
}
