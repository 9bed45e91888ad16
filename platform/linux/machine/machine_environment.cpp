#include <winhost/machine_environment.h>

#include <windows.h>

#include <algorithm>
#include <vector>

#include <winhost/machine.h>
#include <winhost/registry.h>

#include "utf16.h"

namespace winhost {
namespace {

using utf16::String;
using utf16::View;

class Variables {
 public:
  void Set(View name, View value) {
    for (auto& [n, v] : vars_) {
      if (utf16::EqualIgnoreCase(n, name)) {
        v = String(value);
        return;
      }
    }
    vars_.emplace_back(String(name), String(value));
  }
  const String* Get(View name) const {
    for (const auto& [n, v] : vars_) {
      if (utf16::EqualIgnoreCase(n, name)) return &v;
    }
    return nullptr;
  }
  // %NAME% replaced by the variable's value; unknown names and a lone % stay as they are.
  String Expand(View text) const {
    String out;
    for (size_t i = 0; i < text.size();) {
      const size_t end = text[i] == u'%' ? text.find(u'%', i + 1) : View::npos;
      const String* value = end == View::npos ? nullptr : Get(text.substr(i + 1, end - i - 1));
      if (value) {
        out += *value;
        i = end + 1;
      } else {
        out.push_back(text[i++]);
      }
    }
    return out;
  }
  Environment Sorted() const {
    auto sorted = vars_;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return utf16::CompareIgnoreCase(a.first, b.first) < 0; });
    Environment env;
    for (const auto& [n, v] : sorted) env.emplace_back(utf16::ToUtf8(n), utf16::ToUtf8(v));
    return env;
  }

 private:
  std::vector<std::pair<String, String>> vars_;
};

struct RegString {
  String name;
  String text;
  bool expand = false;
};

String AsText(const std::vector<BYTE>& data) {
  String text(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2);
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

// The string values (REG_SZ, REG_EXPAND_SZ) of a key, in their order; empty when the key is missing.
std::vector<RegString> StringValues(HKEY base, const WCHAR* path, REGSAM view) {
  std::vector<RegString> values;
  HKEY key = nullptr;
  if (RegOpenKeyExW(base, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return values;
  WCHAR name[256];
  for (DWORD i = 0;; ++i) {
    DWORD chars = 256, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    std::vector<BYTE> data(size);
    chars = 256;
    if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) continue;
    data.resize(size);
    values.push_back({String(name, chars), AsText(data), type == REG_EXPAND_SZ});
  }
  RegCloseKey(key);
  return values;
}

// One string value, expanded when it is a REG_EXPAND_SZ; empty when missing.
String ReadString(const Variables& vars, HKEY base, const WCHAR* path, const WCHAR* name, REGSAM view) {
  for (const RegString& v : StringValues(base, path, view)) {
    if (utf16::EqualIgnoreCase(v.name, name)) return v.expand ? vars.Expand(v.text) : v.text;
  }
  return String();
}

// Defines every string value of a key as a variable: plain strings first, then the expandable ones,
// which may refer to them. A Path value is appended to the Path defined before, when `appendPath`.
void DefineAll(Variables& vars, HKEY base, const WCHAR* path, REGSAM view, bool appendPath) {
  const std::vector<RegString> values = StringValues(base, path, view);
  for (bool expandPass : {false, true}) {
    for (const RegString& v : values) {
      if (v.expand != expandPass) continue;
      String text = v.expand ? vars.Expand(v.text) : v.text;
      const String* before = vars.Get(v.name);
      if (appendPath && before && utf16::EqualIgnoreCase(v.name, u"Path")) text = *before + u";" + text;
      vars.Set(v.name, text);
    }
  }
}

void SetIfAny(Variables& vars, View name, const String& value) {
  if (!value.empty()) vars.Set(name, value);
}

}  // namespace

Environment MachineEnvironment(bool program64) {
  if (MachineRoot().empty()) return {};
  const bool x64 = Settings().x64;
  const REGSAM native = KEY_WOW64_64KEY;
  const REGSAM own = program64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
  const WCHAR* const kCurrentVersion = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  const WCHAR* const kProfileList = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
  Variables vars;

  const String systemRoot =
      ReadString(vars, HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", u"SystemRoot", native);
  SetIfAny(vars, u"SystemRoot", systemRoot);
  SetIfAny(vars, u"SystemDrive", systemRoot.substr(0, 2));
  SetIfAny(vars, u"ProgramFiles", ReadString(vars, HKEY_LOCAL_MACHINE, kCurrentVersion, u"ProgramFilesDir", own));
  SetIfAny(vars, u"CommonProgramFiles",
           ReadString(vars, HKEY_LOCAL_MACHINE, kCurrentVersion, u"CommonFilesDir", own));
  if (x64) {
    SetIfAny(vars, u"ProgramFiles(x86)",
             ReadString(vars, HKEY_LOCAL_MACHINE, kCurrentVersion, u"ProgramFilesDir (x86)", native));
    SetIfAny(vars, u"CommonProgramFiles(x86)",
             ReadString(vars, HKEY_LOCAL_MACHINE, kCurrentVersion, u"CommonFilesDir (x86)", native));
    SetIfAny(vars, u"ProgramW6432", ReadString(vars, HKEY_LOCAL_MACHINE, kCurrentVersion, u"ProgramW6432Dir", native));
    SetIfAny(vars, u"CommonProgramW6432",
             ReadString(vars, HKEY_LOCAL_MACHINE, kCurrentVersion, u"CommonW6432Dir", native));
  }

  const String profiles = ReadString(vars, HKEY_LOCAL_MACHINE, kProfileList, u"ProfilesDirectory", native);
  const String programData = ReadString(vars, HKEY_LOCAL_MACHINE, kProfileList, u"ProgramData", native);
  if (!programData.empty()) {  // version 6 and later
    vars.Set(u"ALLUSERSPROFILE", programData);
    vars.Set(u"ProgramData", programData);
    SetIfAny(vars, u"PUBLIC", ReadString(vars, HKEY_LOCAL_MACHINE, kProfileList, u"Public", native));
  } else {
    const String allUsers = ReadString(vars, HKEY_LOCAL_MACHINE, kProfileList, u"AllUsersProfile", native);
    if (!profiles.empty() && !allUsers.empty()) vars.Set(u"ALLUSERSPROFILE", profiles + u"\\" + allUsers);
  }
  const String userProfileKey = String(kProfileList) + u"\\" + kUserSid;
  SetIfAny(vars, u"USERPROFILE",
           ReadString(vars, HKEY_LOCAL_MACHINE, userProfileKey.c_str(), u"ProfileImagePath", native));
  SetIfAny(vars, u"COMPUTERNAME",
           ReadString(vars, HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
                      u"ComputerName", native));

  DefineAll(vars, HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", native,
            false);
  DefineAll(vars, HKEY_CURRENT_USER, u"Volatile Environment", native, false);
  DefineAll(vars, HKEY_CURRENT_USER, u"Environment", native, true);

  if (x64 && !program64) {
    vars.Set(u"PROCESSOR_ARCHITECTURE", u"x86");
    vars.Set(u"PROCESSOR_ARCHITEW6432", u"AMD64");
  }
  return vars.Sorted();
}

std::string ExpandVariables(const Environment& env, std::string_view text) {
  Variables vars;
  for (const auto& [name, value] : env) vars.Set(utf16::FromUtf8(name), utf16::FromUtf8(value));
  return utf16::ToUtf8(vars.Expand(utf16::FromUtf8(text)));
}

}  // namespace winhost
