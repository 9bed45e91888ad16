#include "registry_views.h"

#include "utf16.h"

namespace winhost::registry {
namespace {

constexpr char16_t kWow6432Node[] = u"Wow6432Node";

enum class Rule {
  Shared,           // one key for both views
  RedirectClasses,  // a Classes subkey that moves to Classes\Wow6432Node
};

struct SoftwareRule {
  KeyPath path;  // below HKLM\SOFTWARE
  Rule rule;
};

// Below HKLM\SOFTWARE everything is redirected to SOFTWARE\Wow6432Node except these keys (and their
// subkeys), which Windows 7 shares between the views. The longest matching entry decides.
const std::vector<SoftwareRule>& SoftwareRules() {
  static const std::vector<SoftwareRule> rules = {
      {{u"Classes"}, Rule::Shared},
      {{u"Classes", u"CLSID"}, Rule::RedirectClasses},
      {{u"Classes", u"DirectShow"}, Rule::RedirectClasses},
      {{u"Classes", u"Interface"}, Rule::RedirectClasses},
      {{u"Classes", u"Media Type"}, Rule::RedirectClasses},
      {{u"Classes", u"MediaFoundation"}, Rule::RedirectClasses},
      {{u"Clients"}, Rule::Shared},
      {{u"Microsoft", u"COM3"}, Rule::Shared},
      {{u"Microsoft", u"Cryptography", u"Calais", u"Current"}, Rule::Shared},
      {{u"Microsoft", u"Cryptography", u"Calais", u"Readers"}, Rule::Shared},
      {{u"Microsoft", u"Cryptography", u"Services"}, Rule::Shared},
      {{u"Microsoft", u"CTF", u"SystemShared"}, Rule::Shared},
      {{u"Microsoft", u"CTF", u"TIP"}, Rule::Shared},
      {{u"Microsoft", u"DFS"}, Rule::Shared},
      {{u"Microsoft", u"Driver Signing"}, Rule::Shared},
      {{u"Microsoft", u"EnterpriseCertificates"}, Rule::Shared},
      {{u"Microsoft", u"EventSystem"}, Rule::Shared},
      {{u"Microsoft", u"MSMQ"}, Rule::Shared},
      {{u"Microsoft", u"Non-Driver Signing"}, Rule::Shared},
      {{u"Microsoft", u"Notepad", u"DefaultFonts"}, Rule::Shared},
      {{u"Microsoft", u"OLE"}, Rule::Shared},
      {{u"Microsoft", u"RAS"}, Rule::Shared},
      {{u"Microsoft", u"RPC"}, Rule::Shared},
      {{u"Microsoft", u"Shared Tools", u"MSInfo"}, Rule::Shared},
      {{u"Microsoft", u"SystemCertificates"}, Rule::Shared},
      {{u"Microsoft", u"TermServLicensing"}, Rule::Shared},
      {{u"Microsoft", u"TransactionServer"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"App Paths"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"Control Panel", u"Cursors", u"Schemes"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"Explorer", u"AutoplayHandlers"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"Explorer", u"DriveIcons"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"Explorer", u"KindMap"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"Group Policy"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"Policies"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"PreviewHandlers"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"Setup"}, Rule::Shared},
      {{u"Microsoft", u"Windows", u"CurrentVersion", u"Telephony", u"Locations"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Console"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"FontDpi"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"FontLink"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"FontMapper"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Fonts"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"FontSubstitutes"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Gre_Initialize"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Image File Execution Options"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Language Pack"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"NetworkCards"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Perflib"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Ports"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Print"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"ProfileList"}, Rule::Shared},
      {{u"Microsoft", u"Windows NT", u"CurrentVersion", u"Time Zones"}, Rule::Shared},
      {{u"Policies"}, Rule::Shared},
      {{u"RegisteredApplications"}, Rule::Shared},
  };
  return rules;
}

// The Classes subkeys that have a 32-bit twin under Classes\Wow6432Node.
bool IsRedirectedClass(const std::u16string& name) {
  for (const char16_t* c : {u"CLSID", u"DirectShow", u"Interface", u"Media Type", u"MediaFoundation"}) {
    if (SameName(name, c)) return true;
  }
  return false;
}

KeyPath Insert(KeyPath path, size_t at, const char16_t* name) {
  path.insert(path.begin() + static_cast<std::ptrdiff_t>(at), name);
  return path;
}

KeyPath Replace(const KeyPath& path, size_t count, const KeyPath& with) {
  KeyPath out = with;
  out.insert(out.end(), path.begin() + static_cast<std::ptrdiff_t>(count), path.end());
  return out;
}

}  // namespace

bool SameName(const std::u16string& a, const std::u16string& b) { return utf16::EqualIgnoreCase(a, b); }

bool StartsWith(const KeyPath& path, const KeyPath& prefix) {
  if (prefix.size() > path.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (!SameName(path[i], prefix[i])) return false;
  }
  return true;
}

KeyPath PredefinedPath(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return {kLocalMachine};
  if (key == HKEY_USERS) return {kUsers};
  if (key == HKEY_CURRENT_USER) return {kUsers, kUserSid};
  if (key == HKEY_CLASSES_ROOT) return {kLocalMachine, u"SOFTWARE", u"Classes"};
  return {};
}

KeyPath SplitPath(const WCHAR* subKey) {
  KeyPath names;
  if (!subKey) return names;
  std::u16string name;
  for (const WCHAR* p = subKey;; ++p) {
    if (*p == u'\\' || *p == 0) {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
      if (*p == 0) break;
    } else {
      name.push_back(*p);
    }
  }
  return names;
}

LONG ChooseView(REGSAM sam, bool machineX64, bool process64, bool* view32) {
  if ((sam & KEY_WOW64_RES) == KEY_WOW64_RES) return ERROR_INVALID_PARAMETER;
  if (!machineX64) {
    *view32 = false;
  } else if (sam & KEY_WOW64_32KEY) {
    *view32 = true;
  } else if (sam & KEY_WOW64_64KEY) {
    *view32 = false;
  } else {
    *view32 = !process64;
  }
  return ERROR_SUCCESS;
}

KeyPath RedirectTo32(const KeyPath& path) {
  // HKEY_USERS\<sid>\Software\Classes\<redirected class>
  if (path.size() >= 5 && SameName(path[0], kUsers) && SameName(path[2], u"Software") &&
      SameName(path[3], u"Classes") && IsRedirectedClass(path[4])) {
    return Insert(path, 4, kWow6432Node);
  }
  if (path.size() < 2 || !SameName(path[0], kLocalMachine) || !SameName(path[1], u"SOFTWARE")) return path;
  if (path.size() >= 3 && SameName(path[2], kWow6432Node)) return path;  // already the 32-bit location

  const KeyPath below(path.begin() + 2, path.end());
  const SoftwareRule* best = nullptr;
  for (const SoftwareRule& r : SoftwareRules()) {
    if (StartsWith(below, r.path) && (!best || r.path.size() > best->path.size())) best = &r;
  }
  if (!best) return Insert(path, 2, kWow6432Node);
  if (best->rule == Rule::RedirectClasses) return Insert(path, 3, kWow6432Node);
  return path;
}

KeyPath FollowLinks(const KeyPath& path) {
  const KeyPath wowClasses = {kLocalMachine, u"SOFTWARE", kWow6432Node, u"Classes"};
  const KeyPath classesWow = {kLocalMachine, u"SOFTWARE", u"Classes", kWow6432Node};
  KeyPath out = StartsWith(path, wowClasses) ? Replace(path, wowClasses.size(), classesWow) : path;
  if (out.size() > classesWow.size() && StartsWith(out, classesWow)) {
    const std::u16string& name = out[classesWow.size()];
    if (SameName(name, u"AppID") || SameName(name, u"Protocols") || SameName(name, u"TypeLib")) {
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(classesWow.size() - 1));
    }
  }
  return out;
}

}  // namespace winhost::registry
