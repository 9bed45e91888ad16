#include "console.h"

#include <utf16.h>

static void WriteBytes(Stream To, const char* Bytes, DWORD Count)
{
    HANDLE handle = GetStdHandle(To == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == 0 || handle == INVALID_HANDLE_VALUE || Count == 0) return;
    DWORD written = 0;
    WriteFile(handle, Bytes, Count, &written, 0);
}

void WriteText(Stream To, LPCWSTR Text)
{
    const std::string utf8 = utf16::ToUtf8(utf16::View(Text ? Text : WSTR("")));
    WriteBytes(To, utf8.data(), DWORD(utf8.size()));
}

void WriteText(Stream To, const char* Ascii)
{
    DWORD n = 0;
    while (Ascii[n]) ++n;
    WriteBytes(To, Ascii, n);
}

void WriteLine(Stream To, LPCWSTR Text)
{
    WriteText(To, Text);
    WriteText(To, "\r\n");
}
