#include "reg_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.h"
#include "utf16.h"

namespace winhost::tool {
namespace {

struct Root {
  const char* shortName;
  const char* name;
  HKEY key;
};

const Root kRoots[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKU", "HKEY_USERS", HKEY_USERS},
};

struct TypeEntry {
  const char* name;
  DWORD type;
};

const TypeEntry kTypes[] = {
    {"REG_NONE", REG_NONE},   {"REG_SZ", REG_SZ},       {"REG_EXPAND_SZ", REG_EXPAND_SZ},
    {"REG_BINARY", REG_BINARY}, {"REG_DWORD", REG_DWORD}, {"REG_MULTI_SZ", REG_MULTI_SZ},
    {"REG_QWORD", REG_QWORD},
};

bool SameAscii(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::u16string StringOf(const std::vector<BYTE>& data) {
  std::u16string text(data.size() / 2, u'\0');
  std::memcpy(text.data(), data.data(), text.size() * 2);
  return text;
}

// A string's text for printing: control characters escaped, so that a value stays on its line.
std::string Printable(std::u16string_view text) {
  std::string out;
  for (char c : utf16::ToUtf8(text)) {
    if (c == 0) {
      out += "\\0";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Hex(const std::vector<BYTE>& data) {
  std::string out;
  char byte[3];
  for (BYTE b : data) {
    std::snprintf(byte, sizeof byte, "%02X", b);
    out += byte;
  }
  return out;
}

uint64_t ParseNumber(const std::string& text, uint64_t max) {
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || text[0] == '-' || *end || errno == ERANGE || value > max) {
    throw UsageError{"'" + text + "' is not a number for this type"};
  }
  return value;
}

std::vector<BYTE> BytesOf(std::u16string_view text) {
  const BYTE* p = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(p, p + text.size() * 2);
}

}  // namespace

std::string KeyName::Text() const { return path.empty() ? rootName : rootName + "\\" + utf16::ToUtf8(path); }

KeyName ParseKeyName(const std::string& text) {
  const size_t slash = text.find('\\');
  const std::string rootText = text.substr(0, slash);
  for (const Root& r : kRoots) {
    if (!SameAscii(rootText, r.shortName) && !SameAscii(rootText, r.name)) continue;
    std::u16string path = slash == std::string::npos ? u"" : WideArgument(text.substr(slash + 1));
    while (!path.empty() && path.back() == u'\\') path.pop_back();
    return KeyName{r.key, r.name, path};
  }
  throw UsageError{"'" + text + "' does not start with HKLM, HKCU, HKCR or HKU"};
}

std::string TypeName(DWORD type) {
  for (const TypeEntry& t : kTypes) {
    if (t.type == type) return t.name;
  }
  char unknown[24];
  std::snprintf(unknown, sizeof unknown, "REG_0x%X", type);
  return unknown;
}

DWORD ParseType(const std::string& name) {
  for (const TypeEntry& t : kTypes) {
    if (SameAscii(name, t.name)) return t.type;
  }
  throw UsageError{"unknown type '" + name + "' (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, "
                   "REG_BINARY, REG_NONE)"};
}

std::vector<BYTE> ParseData(DWORD type, const std::string& text) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      std::u16string string = WideArgument(text);
      string.push_back(0);
      return BytesOf(string);
    }
    case REG_MULTI_SZ: {
      // Items separated by the two characters \0; each keeps its terminator, and one more ends the list.
      std::u16string list;
      for (size_t start = 0;;) {
        const size_t sep = text.find("\\0", start);
        list += WideArgument(text.substr(start, sep - start));
        list.push_back(0);
        if (sep == std::string::npos) break;
        start = sep + 2;
      }
      list.push_back(0);
      return BytesOf(list);
    }
    case REG_DWORD: {
      const uint32_t v = static_cast<uint32_t>(ParseNumber(text, 0xFFFFFFFFu));
      return std::vector<BYTE>(reinterpret_cast<const BYTE*>(&v), reinterpret_cast<const BYTE*>(&v) + 4);
    }
    case REG_QWORD: {
      const uint64_t v = ParseNumber(text, ~0ull);
      return std::vector<BYTE>(reinterpret_cast<const BYTE*>(&v), reinterpret_cast<const BYTE*>(&v) + 8);
    }
    default: {
      if (text.size() % 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw UsageError{"'" + text + "' is not an even number of hex digits"};
      }
      std::vector<BYTE> bytes;
      for (size_t i = 0; i < text.size(); i += 2) {
        bytes.push_back(static_cast<BYTE>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
      }
      return bytes;
    }
  }
}

std::string FormatData(DWORD type, const std::vector<BYTE>& data) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      if (data.size() % 2 == 0) {
        std::u16string text = StringOf(data);
        if (!text.empty() && text.back() == 0) text.pop_back();
        return Printable(text);
      }
      break;
    case REG_MULTI_SZ:
      if (data.size() % 2 == 0) {
        std::u16string text = StringOf(data);
        // The list's closing terminators are not part of the items.
        while (!text.empty() && text.back() == 0) text.pop_back();
        return Printable(text);
      }
      break;
    case REG_DWORD:
    case REG_QWORD:
      if (data.size() == 4 || data.size() == 8) {
        uint64_t v = 0;
        std::memcpy(&v, data.data(), data.size());
        char number[24];
        std::snprintf(number, sizeof number, "0x%llx", static_cast<unsigned long long>(v));
        if ((type == REG_DWORD) == (data.size() == 4)) return number;
      }
      break;
  }
  return Hex(data);
}

}  // namespace winhost::tool
