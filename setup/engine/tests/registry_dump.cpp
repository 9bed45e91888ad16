#include "registry_dump.h"

#include <algorithm>
#include <vector>

#include <utf16.h>
#include <wprint.h>

namespace {

typedef std::basic_string<WCHAR> WString;

bool LessIgnoringCase(const WString& a, const WString& b)
{
    return utf16::ToUpper(a) < utf16::ToUpper(b);
}

WString Data(DWORD type, const std::vector<BYTE>& data, DWORD size)
{
    const WCHAR* text = (const WCHAR*)data.data();
    const size_t chars = size / sizeof(WCHAR);
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        WString s(text, chars);
        while (!s.empty() && s.back() == 0) s.pop_back();
        return s;
    }
    case REG_MULTI_SZ: {
        WString s(text, chars);
        while (!s.empty() && s.back() == 0) s.pop_back();
        std::replace(s.begin(), s.end(), WCHAR(0), WCHAR('|'));
        return s;
    }
    case REG_DWORD:
        return utf16::Format(WSTR("0x%x"), size >= 4 ? *(const DWORD*)data.data() : 0);
    default: {
        WString hex;
        for (DWORD i = 0; i < size; ++i) hex += utf16::Format(WSTR("%02X"), data[i]);
        return hex;
    }
    }
}

LPCWSTR TypeName(DWORD type)
{
    switch (type) {
    case REG_SZ:
        return WSTR("REG_SZ");
    case REG_EXPAND_SZ:
        return WSTR("REG_EXPAND_SZ");
    case REG_MULTI_SZ:
        return WSTR("REG_MULTI_SZ");
    case REG_DWORD:
        return WSTR("REG_DWORD");
    case REG_BINARY:
        return WSTR("REG_BINARY");
    default:
        return WSTR("REG_NONE");
    }
}

void Dump(HKEY root, const WString& name, const WString& key, REGSAM view, WString& out)
{
    HKEY handle = 0;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, &handle) != ERROR_SUCCESS) return;
    out += name + WSTR("\n");

    std::vector<std::pair<WString, WString>> values;
    for (DWORD i = 0;; ++i) {
        WCHAR valueName[16384];
        DWORD nameSize = 16384, type = 0, size = 0;
        if (RegEnumValueW(handle, i, valueName, &nameSize, 0, &type, 0, &size) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size + 2);
        nameSize = 16384;
        RegEnumValueW(handle, i, valueName, &nameSize, 0, &type, data.data(), &size);
        const WString shown = nameSize ? WString(valueName, nameSize) : WString(WSTR("(Default)"));
        values.push_back(
            {shown, WSTR("    ") + shown + WSTR("    ") + TypeName(type) + WSTR("    ") + Data(type, data, size)});
    }
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return LessIgnoringCase(a.first, b.first); });
    for (const auto& value : values) out += value.second + WSTR("\n");

    std::vector<WString> subkeys;
    for (DWORD i = 0;; ++i) {
        WCHAR subkey[256];
        DWORD size = 256;
        if (RegEnumKeyExW(handle, i, subkey, &size, 0, 0, 0, 0) != ERROR_SUCCESS) break;
        subkeys.push_back(WString(subkey, size));
    }
    RegCloseKey(handle);
    std::sort(subkeys.begin(), subkeys.end(), LessIgnoringCase);
    for (const WString& subkey : subkeys) Dump(root, name + WSTR("\\") + subkey, key + WSTR("\\") + subkey, view, out);
}

}  // namespace

std::basic_string<WCHAR> DumpRegistry(HKEY Root, LPCWSTR RootName, LPCWSTR Key, REGSAM View)
{
    WString out;
    Dump(Root, WString(RootName) + WSTR("\\") + Key, Key, View, out);
    return out;
}
