#include "lenv.h"

#include <shlobj.h>

bool lEnv::GetVar(LPCWSTR Name, LPWSTR Buffer, DWORD Size)
{
    for (DWORD i = 0; i <= Size; ++i) Buffer[i] = 0;
    const DWORD length = GetEnvironmentVariableW(Name, Buffer, Size + 1);
    if (length == 0) {
        // An empty variable fails like a missing one, so that the caller never takes "success" for a code.
        if (GetLastError() == 0) SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return false;
    }
    if (length > Size) {
        Buffer[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    return true;
}

bool lEnv::GetFolder(int Id, LPWSTR Buffer)
{
    Buffer[0] = 0;
    const HRESULT hr = SHGetFolderPathW(0, Id, 0, SHGFP_TYPE_CURRENT, Buffer);
    if (SUCCEEDED(hr)) return true;
    SetLastError(HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr) : DWORD(hr));
    return false;
}
