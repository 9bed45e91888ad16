#include "lhandle.h"

#include "lerror.h"

lHandle::~lHandle()
{
    if (Valid()) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

lHModule::lHModule(LPCWSTR szLib)
{
    if (Valid()) return;
    handle = (HANDLE)LoadLibraryW(szLib);
    if (!Valid()) lError::ReportValue(szLib, -1, 36);
}

lHModule::~lHModule()
{
    if (Valid()) FreeLibrary(Module());
    handle = INVALID_HANDLE_VALUE;
}
