// winhost reg: reads and changes a machine's registry from outside.
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "error_text.h"
#include "reg_text.h"
#include "utf16.h"

namespace winhost::tool {
namespace {

const char kHelp[] =
    "usage: winhost reg [--32] DIR query KEY\n"
    "       winhost reg [--32] DIR export [KEY]\n"
    "       winhost reg [--32] DIR set KEY NAME TYPE [--] DATA\n"
    "       winhost reg [--32] DIR delete KEY [NAME]\n"
    "\n"
    "Reads and changes the registry of the machine in DIR.\n"
    "\n"
    "  query    the values of KEY and the names of its subkeys\n"
    "  export   every key below KEY (default: the whole registry) with its values\n"
    "  set      sets value NAME of KEY, making the key when it is missing; NAME \"\" is the default value\n"
    "  delete   deletes value NAME of KEY, or without NAME the key with all its subkeys\n"
    "\n"
    "KEY starts with HKLM, HKCU, HKCR or HKU (or their long names), e.g. HKLM\\SOFTWARE\\Vendor.\n"
    "TYPE is REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY or REG_NONE. DATA is\n"
    "the text for strings, items separated by \\0 for REG_MULTI_SZ, a decimal or 0x number for\n"
    "REG_DWORD and REG_QWORD, hex digits for the others.\n"
    "--32 works in the 32-bit view of an x64 machine, as a 32-bit program sees the registry.\n"
    "Options may stand anywhere before --; after it every argument is taken as it stands, so data that\n"
    "starts with - follows -- (winhost reg DIR set KEY NAME REG_SZ -- -h). Names and data are UTF-8;\n"
    "key names hold at most 255 characters each, value names 16,383, as on Windows.\n"
    "\n"
    "Output: a line with the key's full name, then one line per value: four blanks, the name\n"
    "((Default) for the default value), four blanks, the type, four blanks, the data. Subkeys\n"
    "are sorted ignoring case, values keep their order.\n";

class Session {
 public:
  explicit Session(bool view32) : view_(view32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY) {}

  LONG Open(const KeyName& name, REGSAM access, HKEY* key) const {
    return RegOpenKeyExW(name.root, name.path.c_str(), 0, access | view_, key);
  }
  LONG OpenSub(HKEY parent, const std::u16string& sub, HKEY* key) const {
    return RegOpenKeyExW(parent, sub.c_str(), 0, KEY_READ | view_, key);
  }
  REGSAM view() const { return view_; }

 private:
  REGSAM view_;
};

int Error(const KeyName& key, const char* what, LONG rc) {
  return Fail("reg: " + key.Text() + ": " + what + ": " + winsupport::ErrorText(static_cast<DWORD>(rc)));
}

// Enumeration stops only at its end: any other answer ends the verb with the key's name and the error.
void CheckEnumeration(LONG rc, const std::string& keyName) {
  if (rc != ERROR_SUCCESS && rc != ERROR_NO_MORE_ITEMS) {
    throw Failure{"reg: " + keyName + ": cannot list its contents: " + winsupport::ErrorText(static_cast<DWORD>(rc))};
  }
}

void PrintValues(HKEY key, const std::string& keyName) {
  std::vector<WCHAR> name(256);
  std::vector<BYTE> data(256);
  for (DWORD i = 0;;) {
    DWORD chars = static_cast<DWORD>(name.size()), type = 0, size = static_cast<DWORD>(data.size());
    const LONG rc = RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, data.data(), &size);
    if (rc == ERROR_MORE_DATA) {
      // The name or the data is larger than the buffers: grow them and ask again.
      name.resize(name.size() * 2);
      data.resize(std::max<size_t>(size, data.size()));
      continue;
    }
    CheckEnumeration(rc, keyName);
    if (rc == ERROR_NO_MORE_ITEMS) return;
    const std::vector<BYTE> value(data.begin(), data.begin() + size);
    const std::string shown = chars ? utf16::ToUtf8(utf16::View(name.data(), chars)) : "(Default)";
    std::printf("    %s    %s    %s\n", shown.c_str(), TypeName(type).c_str(), FormatData(type, value).c_str());
    ++i;
  }
}

std::vector<std::u16string> SubKeyNames(HKEY key, const std::string& keyName) {
  std::vector<std::u16string> names;
  std::vector<WCHAR> name(256);
  for (DWORD i = 0;;) {
    DWORD chars = static_cast<DWORD>(name.size());
    const LONG rc = RegEnumKeyExW(key, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) {
      name.resize(name.size() * 2);
      continue;
    }
    CheckEnumeration(rc, keyName);
    if (rc == ERROR_NO_MORE_ITEMS) return names;
    names.emplace_back(name.data(), chars);
    ++i;
  }
}

// Prints the key and every key below it; a subkey that cannot be opened is reported and the export
// goes on with the others. False when one could not.
bool ExportTree(const Session& s, HKEY key, const std::string& fullName) {
  std::printf("%s\n", fullName.c_str());
  PrintValues(key, fullName);
  std::printf("\n");
  bool all = true;
  for (const std::u16string& sub : SubKeyNames(key, fullName)) {
    const std::string subName = fullName + "\\" + utf16::ToUtf8(sub);
    HKEY child = nullptr;
    const LONG rc = s.OpenSub(key, sub, &child);
    if (rc != ERROR_SUCCESS) {
      std::fflush(stdout);
      Error(ParseKeyName(subName), "cannot open the key", rc);
      all = false;
      continue;
    }
    all = ExportTree(s, child, subName) && all;
    RegCloseKey(child);
  }
  return all;
}

int Query(const Session& s, const KeyName& name) {
  HKEY key = nullptr;
  const LONG rc = s.Open(name, KEY_READ, &key);
  if (rc != ERROR_SUCCESS) return Error(name, "cannot open the key", rc);
  std::printf("%s\n", name.Text().c_str());
  PrintValues(key, name.Text());
  const std::vector<std::u16string> subs = SubKeyNames(key, name.Text());
  if (!subs.empty()) std::printf("\n");
  for (const std::u16string& sub : subs) std::printf("%s\\%s\n", name.Text().c_str(), utf16::ToUtf8(sub).c_str());
  RegCloseKey(key);
  return kOk;
}

int Export(const Session& s, const std::vector<KeyName>& names) {
  for (const KeyName& name : names) {
    HKEY key = nullptr;
    const LONG rc = s.Open(name, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return Error(name, "cannot open the key", rc);
    const bool all = ExportTree(s, key, name.Text());
    RegCloseKey(key);
    if (!all) return kFailed;
  }
  return kOk;
}

int Set(const Session& s, const KeyName& name, const std::string& valueName, DWORD type,
        const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExW(name.root, name.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS | s.view(), nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return Error(name, "cannot create the key", rc);
  rc = RegSetValueExW(key, WideArgument(valueName).c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? kOk : Error(name, "cannot set the value", rc);
}

int Delete(const Session& s, const KeyName& name, const std::string* valueName) {
  HKEY key = nullptr;
  LONG rc = s.Open(name, KEY_ALL_ACCESS, &key);
  if (rc != ERROR_SUCCESS) return Error(name, "cannot open the key", rc);
  rc = valueName ? RegDeleteValueW(key, WideArgument(*valueName).c_str()) : SHDeleteKeyW(key, u"");
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? kOk : Error(name, valueName ? "cannot delete the value" : "cannot delete the key", rc);
}

int Reg(const Args& given) {
  const Arguments parsed(given, {{"--32"}});
  const bool view32 = parsed.Flag("--32");
  const Args args = parsed.AllWords();
  if (args.size() < 2) throw UsageError{args.empty() ? "DIR is missing" : "what to do is missing"};
  const std::string& command = args[1];
  const Args rest(args.begin() + 2, args.end());
  auto expect = [&](size_t least, size_t most) {
    if (rest.size() < least || rest.size() > most) throw UsageError{"wrong number of arguments for " + command};
  };

  // Everything is checked before the machine is entered.
  int (*action)(const Session&, const Args&) = nullptr;
  if (command == "query") {
    expect(1, 1);
    ParseKeyName(rest[0]);
    action = [](const Session& s, const Args& r) { return Query(s, ParseKeyName(r[0])); };
  } else if (command == "export") {
    expect(0, 1);
    if (!rest.empty()) ParseKeyName(rest[0]);
    action = [](const Session& s, const Args& r) {
      return r.empty() ? Export(s, {ParseKeyName("HKEY_LOCAL_MACHINE"), ParseKeyName("HKEY_USERS")})
                       : Export(s, {ParseKeyName(r[0])});
    };
  } else if (command == "set") {
    expect(4, 4);
    ParseKeyName(rest[0]);
    WideArgument(rest[1]);
    ParseData(ParseType(rest[2]), rest[3]);
    action = [](const Session& s, const Args& r) {
      const DWORD type = ParseType(r[2]);
      return Set(s, ParseKeyName(r[0]), r[1], type, ParseData(type, r[3]));
    };
  } else if (command == "delete") {
    expect(1, 2);
    ParseKeyName(rest[0]);
    if (rest.size() == 2) WideArgument(rest[1]);
    action = [](const Session& s, const Args& r) {
      return Delete(s, ParseKeyName(r[0]), r.size() == 2 ? &r[1] : nullptr);
    };
  } else {
    throw UsageError{"unknown reg command '" + command + "' (query, export, set, delete)"};
  }
  EnterMachine(args[0]);
  return action(Session(view32), rest);
}

}  // namespace

const Verb kReg = {"reg", "show and change a machine's registry", kHelp, Reg};

}  // namespace winhost::tool
