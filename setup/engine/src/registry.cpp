#include "registry.h"

#include <shlwapi.h>

#include "lerror.h"
#include "wbuf.h"

namespace {

// Closes an open key when it goes out of scope.
class KeyCloser {
public:
    explicit KeyCloser(HKEY& Key) : key(Key) {}
    ~KeyCloser()
    {
        if (key) RegCloseKey(key);
    }

private:
    HKEY& key;
};

}  // namespace

bool Exists(HKEY Base, LPCWSTR Key, LPCWSTR Value, REGSAM ExtraSAM)
{
    HKEY hKey = 0;
    const LONG opened = RegOpenKeyExW(Base, Key, 0, KEY_QUERY_VALUE | ExtraSAM, &hKey);
    if (opened != ERROR_SUCCESS) {
        SetLastError(opened);
        return false;
    }
    KeyCloser closer(hKey);
    if (!Value) return true;
    DWORD Len = 0;
    return REPORT_FAILURE(ErrorCode, 30, RegQueryValueEx(hKey, Value, 0, 0, 0, &Len)) == ERROR_SUCCESS;
}

bool CreateKey(HKEY Base, LPCWSTR Key, REGSAM ExtraSAM)
{
    HKEY hKey = 0;
    KeyCloser closer(hKey);
    return REPORT_FAILURE(ErrorCode, 64, RegCreateKeyEx(Base, Key, 0 , 0, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | ExtraSAM, 0, &hKey, 0)) == ERROR_SUCCESS;
}

bool CopyKey(HKEY Base, LPCWSTR Source, LPCWSTR Dest, REGSAM ExtraSAM)
{
    if (!Exists(Base, Source, 0, ExtraSAM)) return false;
    HKEY hkSrc = 0;
    HKEY hkDest = 0;
    KeyCloser closeSource(hkSrc);
    KeyCloser closeDest(hkDest);
    if (REPORT_FAILURE(ErrorCode, 49, RegOpenKeyEx(Base, Source, 0, KEY_READ | ExtraSAM, &hkSrc)) != ERROR_SUCCESS)
        return false;
    if (REPORT_FAILURE(ErrorCode, 50, RegCreateKeyEx(Base, Dest, 0 , 0, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | ExtraSAM, 0, &hkDest, 0)) != ERROR_SUCCESS)
        return false;
    return REPORT_FAILURE(ErrorCode, 51, SHCopyKey(Base, Source, hkDest, 0)) == ERROR_SUCCESS;
}

bool DeleteKey(HKEY Base, LPCWSTR Key, LPCWSTR Value, REGSAM ExtraSAM)
{
    if (!REPORT_FAILURE(LastError, 76, Exists(Base, Key, Value))) return false;
    if (!Value) return REPORT_FAILURE(ErrorCode, 86, SHDeleteKey(Base, Key)) == ERROR_SUCCESS;
    HKEY hKey = 0;
    KeyCloser closer(hKey);
    if (REPORT_FAILURE(ErrorCode, 80, RegOpenKeyEx(Base, Key, 0, KEY_ALL_ACCESS | ExtraSAM, &hKey)) != ERROR_SUCCESS)
        return false;
    return REPORT_FAILURE(ErrorCode, 81, RegDeleteValue(hKey, Value)) == ERROR_SUCCESS;
}

bool QueryValue(HKEY Base, LPCWSTR Key, LPCWSTR Name, DWORD Type, LPBYTE Data, DWORD Size, REGSAM ExtraSAM)
{
    if (!REPORT_FAILURE(LastError, 133, Exists(Base, Key, Name, ExtraSAM))) return false;
    HKEY hKey = 0;
    KeyCloser closer(hKey);
    if (REPORT_FAILURE(ErrorCode, 134, RegOpenKeyEx(Base, Key, 0, KEY_READ | ExtraSAM, &hKey)) != ERROR_SUCCESS)
        return false;
    return REPORT_FAILURE(ErrorCode, 135, RegQueryValueEx(hKey, Name, 0, &Type, Data, &Size)) == ERROR_SUCCESS;
}

bool SetValue(HKEY Base, LPCWSTR Key, LPCWSTR Name, DWORD Type, const BYTE* Data, DWORD DataSize, REGSAM ExtraSAM)
{
    HKEY hKey = 0;
    KeyCloser closer(hKey);
    if (REPORT_FAILURE(ErrorCode, 166, RegOpenKeyEx(Base, Key, 0, KEY_ALL_ACCESS | ExtraSAM, &hKey)) != ERROR_SUCCESS)
        return false;
    return REPORT_FAILURE(ErrorCode, 167, RegSetValueEx(hKey, Name, 0, Type, Data, DataSize)) == ERROR_SUCCESS;
}

bool SetStringValue(HKEY Base, LPCWSTR Key, LPCWSTR Name, LPCWSTR String, REGSAM ExtraSAM)
{
    return SetValue(Base, Key, Name, REG_SZ, (const BYTE*)String, DWORD((utf16::Length(String) + 1) * sizeof(WCHAR)), ExtraSAM);
}

bool SetDwordValue(HKEY Base, LPCWSTR Key, LPCWSTR Name, DWORD Value, REGSAM ExtraSAM)
{
    return SetValue(Base, Key, Name, REG_DWORD, (const BYTE*)&Value, sizeof Value, ExtraSAM);
}
