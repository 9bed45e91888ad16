#include "client_registration.h"

#include "wtext.h"

namespace corvale {
namespace {

const WCHAR kLibraryId[] = WSTR("{4A9E6F12-B803-4C57-A1D4-E27F3C5B9086}");
const WCHAR kWin32Path[] = WSTR("TypeLib\\{4A9E6F12-B803-4C57-A1D4-E27F3C5B9086}\\1.0\\409\\win32");
// The system's type-library marshaller (PSOAInterface).
const WCHAR kMarshaller[] = WSTR("{00020424-0000-0000-C000-000000000046}");

struct Interface {
    const WCHAR *id;
    const WCHAR *name;
};
const Interface kInterfaces[] = {
    {WSTR("{E61B7A3C-5D92-4F08-B37E-0C48D9A25F61}"), WSTR("ICorvaleProxy")},
    {WSTR("{2F83D5B7-9C46-41A2-8E0B-6D17F4C3A958}"), WSTR("ICorvaleWriterStatusObserver")},
};

HRESULT SetString(HKEY root, const utf16::String &key, REGSAM view, const WCHAR *name, utf16::View data)
{
    HKEY handle = nullptr;
    LSTATUS status =
        RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | view, nullptr, &handle, nullptr);
    if (status == ERROR_SUCCESS) {
        const utf16::String text(data);
        status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(handle);
    }
    return HRESULT_FROM_WIN32(status);
}

}  // namespace

HRESULT RegisterFor32BitClients(utf16::View typeLibraryPath)
{
    HRESULT hr = SetString(HKEY_CLASSES_ROOT, kWin32Path, 0, nullptr, typeLibraryPath);
    for (const Interface &entry : kInterfaces) {
        const utf16::String key = utf16::String(WSTR("Interface\\")) + entry.id;
        const struct {
            const WCHAR *subkey;
            const WCHAR *name;
            const WCHAR *data;
        } values[] = {{WSTR(""), nullptr, entry.name},
                      {WSTR("\\ProxyStubClsid"), nullptr, kMarshaller},
                      {WSTR("\\ProxyStubClsid32"), nullptr, kMarshaller},
                      {WSTR("\\TypeLib"), nullptr, kLibraryId},
                      {WSTR("\\TypeLib"), WSTR("Version"), WSTR("1.0")}};
        for (const auto &value : values)
            if (SUCCEEDED(hr))
                hr = SetString(HKEY_CLASSES_ROOT, key + value.subkey, KEY_WOW64_32KEY, value.name, value.data);
    }
    return hr;
}

void UnregisterFor32BitClients()
{
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kWin32Path);
    HKEY interfaces = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, WSTR("Interface"), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &interfaces) !=
        ERROR_SUCCESS)
        return;
    for (const Interface &entry : kInterfaces)
        RegDeleteTreeW(interfaces, entry.id);
    RegCloseKey(interfaces);
}

}  // namespace corvale
