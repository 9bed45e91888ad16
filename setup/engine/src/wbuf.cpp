#include "wbuf.h"

bool Compose(LPWSTR Buffer, std::initializer_list<LPCWSTR> Parts)
{
    WCHAR Result[MAX_BUF];
    size_t used = 0;
    for (LPCWSTR part : Parts) {
        const size_t n = utf16::Length(part);
        if (used + n >= MAX_BUF) {
            Buffer[0] = 0;
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        for (size_t i = 0; i < n; ++i) Result[used + i] = part[i];
        used += n;
    }
    for (size_t i = 0; i < used; ++i) Buffer[i] = Result[i];
    Buffer[used] = 0;
    return true;
}
