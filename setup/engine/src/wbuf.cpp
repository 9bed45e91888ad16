#include "engine/wbuf.h"

size_t WLen(LPCWSTR Text)
{
    size_t n = 0;
    while (Text && Text[n]) ++n;
    return n;
}

bool Compose(LPWSTR Buffer, std::initializer_list<LPCWSTR> Parts)
{
    WCHAR Result[MAX_BUF];
    size_t used = 0;
    for (LPCWSTR part : Parts) {
        const size_t n = WLen(part);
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

static WCHAR Lower(WCHAR c)
{
    return (c >= 'A' && c <= 'Z') ? WCHAR(c - 'A' + 'a') : c;
}

bool EqualNoCase(LPCWSTR A, LPCWSTR B, size_t Count)
{
    for (size_t i = 0; i < Count; ++i) {
        if (Lower(A[i]) != Lower(B[i])) return false;
        if (!A[i]) return true;
    }
    return true;
}

bool EqualNoCase(LPCWSTR A, LPCWSTR B)
{
    return WLen(A) == WLen(B) && EqualNoCase(A, B, WLen(A));
}
