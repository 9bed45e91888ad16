#include "log.h"

#include <string>

#include "lproc.h"

WCHAR LogPath[MAX_BUF];
WCHAR CommandLine[MAX_BUF];

namespace {

typedef std::basic_string<WCHAR> WString;

// The text without a trailing ' >> "<File>" 2>>&1'.
WString WithoutLogTail(LPCWSTR Text, LPCWSTR File)
{
    const WString text(Text);
    const WString tail = WSTR(" >> \"") + WString(File) + WSTR("\" 2>>&1");
    if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        return text.substr(0, text.size() - tail.size());
    return text;
}

// Every character that the command processor or the environment expansion of lProc::Start could read
// as syntax gets a caret. A percent sign with a caret before it ends no variable name that exists, so
// neither expansion finds a variable, and the command processor then drops the caret. A digit at the
// end would read as a handle number before the redirection, so it gets a caret too. Control characters
// cannot stand in a one-line command and become blanks.
WString EscapedForShell(const WString& Text)
{
    static const WString special = WSTR("&|<>^()\"%!");
    WString out;
    for (size_t i = 0; i < Text.size(); ++i) {
        const WCHAR c = Text[i];
        const bool lastDigit = i + 1 == Text.size() && c >= '0' && c <= '9';
        if (c < 0x20) {
            out += WCHAR(' ');
            continue;
        }
        if (lastDigit || special.find(c) != WString::npos) out += WCHAR('^');
        out += c;
    }
    return out;
}

}  // namespace

WString EchoCommand(LPCWSTR Text, LPCWSTR File)
{
    // The redirection follows the text without a blank, which echo would write at the end of the line.
    return WSTR("cmd.exe /q /c echo ") + EscapedForShell(WithoutLogTail(Text, File)) + WSTR(">> \"") +
           WString(File) + WSTR("\"");
}

void EchoToFile(LPCWSTR Text, LPCWSTR File)
{
    lProc::Start(EchoCommand(Text, File).c_str());
}
