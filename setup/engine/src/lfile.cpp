#include "lfile.h"

#include "lerror.h"

bool lFile::Create(LPCWSTR Path, DWORD Disposition)
{
    handle = CreateFileW(Path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, 0, Disposition, FILE_ATTRIBUTE_NORMAL, 0);
    return REPORT_FAILURE(LastError, 36, handle != INVALID_HANDLE_VALUE);
}

bool lFile::Write(const BYTE* buf, DWORD len)
{
    DWORD wrote = 0;
    if (!REPORT_FAILURE(LastError, 68, WriteFile(handle, buf, len, &wrote, 0))) return false;
    if (REPORT_FAILURE(LastError, 69, wrote == len)) return true;
    // A short write with no error set (a full disc, typically) must not pass for success.
    if (GetLastError() == 0) SetLastError(ERROR_WRITE_FAULT);
    return false;
}
