#include "lcomponent.h"

LPVOID lResource::Find(LPCWSTR Name, LPCWSTR Type, DWORD* Size)
{
    *Size = 0;
    HRSRC resource = FindResourceW(0, Name, Type);
    if (!resource) return 0;
    HGLOBAL loaded = LoadResource(0, resource);
    if (!loaded) return 0;
    LPVOID bytes = LockResource(loaded);
    if (!bytes) return 0;
    *Size = SizeofResource(0, resource);
    if (*Size == 0) {
        if (GetLastError() == 0) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return bytes;
}
