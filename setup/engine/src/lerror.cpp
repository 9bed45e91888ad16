#include "lerror.h"

#include <wprint.h>

#include <cstring>

#include "console.h"

namespace {

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Keeps the thread's last error across the writing of a report.
class LastErrorKeeper {
public:
    LastErrorKeeper() : saved(GetLastError()) {}
    ~LastErrorKeeper() { SetLastError(saved); }

private:
    DWORD saved;
};

// The innermost watch of this thread; each holds the one around it.
thread_local lError::Watch* innermostWatch = nullptr;

void NoteReport(int Site)
{
    for (lError::Watch* watch = innermostWatch; watch; watch = watch->Outer()) watch->Note(Site);
}

void WriteSiteAndExpression(LPCWSTR Expression, int Site)
{
    WriteText(Stream::Err, "\r\n");
    WriteText(Stream::Err, utf16::Format(WSTR("(%d)"), Site).c_str());
    WriteText(Stream::Err, Expression);
    WriteText(Stream::Err, ":  ");
}

}  // namespace

std::basic_string<WCHAR> lError::SourceText(const char* Source)
{
    static const char marker[] = "WSTR(";
    std::basic_string<WCHAR> text;
    for (size_t i = 0; Source[i];) {
        const bool atMarker = (i == 0 || !IsIdentifierChar(Source[i - 1])) &&
                              std::strncmp(Source + i, marker, sizeof marker - 1) == 0 &&
                              Source[i + sizeof marker - 1] == '"';
        if (!atMarker) {
            text += WCHAR((unsigned char)Source[i++]);
            continue;
        }
        // WSTR("...") becomes L"...": the literal is copied as written, escapes included.
        i += sizeof marker - 1;
        text += WCHAR('L');
        text += WCHAR(Source[i++]);
        while (Source[i] && Source[i] != '"') {
            if (Source[i] == '\\' && Source[i + 1]) text += WCHAR((unsigned char)Source[i++]);
            text += WCHAR((unsigned char)Source[i++]);
        }
        if (Source[i]) text += WCHAR(Source[i++]);
        if (Source[i] == ')') ++i;
    }
    return text;
}

void lError::Report(LPCWSTR Expression, DWORD Code, int Site)
{
    LastErrorKeeper keep;
    NoteReport(Site);
    LPWSTR message = 0;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0, Code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPWSTR)&message, 0, 0);
    if (length == 0 || !message) {
        WriteText(Stream::Err, "FormatMessage() failed.\r\n");
        return;
    }
    WriteSiteAndExpression(Expression, Site);
    WriteText(Stream::Err, message);
    WriteText(Stream::Err, "\r\n");
    LocalFree(message);
}

void lError::ReportValue(LPCWSTR Expression, long Value, int Site)
{
    LastErrorKeeper keep;
    NoteReport(Site);
    WriteSiteAndExpression(Expression, Site);
    WriteText(Stream::Err, utf16::Format(WSTR("%ld"), Value).c_str());
    WriteText(Stream::Err, "\r\n");
}

lError::Watch::Watch() : outer(innermostWatch)
{
    innermostWatch = this;
}

lError::Watch::~Watch()
{
    innermostWatch = outer;
}

void lError::Watch::Note(int Site)
{
    if (!first) first = Site;
    last = Site;
    ++count;
}
