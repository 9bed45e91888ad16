#include "engine/console.h"

#include <string>

#include "engine/wbuf.h"

static void WriteBytes(Stream To, const char* Bytes, DWORD Count)
{
    HANDLE handle = GetStdHandle(To == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == 0 || handle == INVALID_HANDLE_VALUE || Count == 0) return;
    DWORD written = 0;
    WriteFile(handle, Bytes, Count, &written, 0);
}

static void AppendUtf8(std::string& Out, unsigned Code)
{
    if (Code < 0x80) {
        Out += char(Code);
    } else if (Code < 0x800) {
        Out += char(0xC0 | (Code >> 6));
        Out += char(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += char(0xE0 | (Code >> 12));
        Out += char(0x80 | ((Code >> 6) & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    } else {
        Out += char(0xF0 | (Code >> 18));
        Out += char(0x80 | ((Code >> 12) & 0x3F));
        Out += char(0x80 | ((Code >> 6) & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    }
}

void WriteText(Stream To, LPCWSTR Text)
{
    std::string utf8;
    for (size_t i = 0; Text && Text[i]; ++i) {
        unsigned code = Text[i];
        if (code >= 0xD800 && code < 0xDC00 && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;  // an unpaired surrogate
        }
        AppendUtf8(utf8, code);
    }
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
