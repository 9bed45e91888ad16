#include "engine/log.h"

#include <string>

#include "engine/lproc.h"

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

// Every character that the command processor or the environment expansion of lProc::Start could
// read as syntax is escaped with a caret. A percent sign is followed by a caret instead: no variable
// name begins with one, so neither expansion finds a variable, and the command processor then drops
// the caret. Control characters cannot stand in a one-line command and become blanks.
WString EscapedForShell(const WString& Text)
{
    static const WString special = WSTR("&|<>^()\"!");
    WString out;
    for (WCHAR c : Text) {
        if (c < 0x20) {
            out += WCHAR(' ');
        } else if (c == '%') {
            out += WSTR("%^");
        } else {
            if (special.find(c) != WString::npos) out += WCHAR('^');
            out += c;
        }
    }
    return out;
}

}  // namespace

WString EchoCommand(LPCWSTR Text, LPCWSTR File)
{
    return WSTR("cmd.exe /q /c echo ") + EscapedForShell(WithoutLogTail(Text, File)) + WSTR(" >> \"") +
           WString(File) + WSTR("\"");
}

void EchoToFile(LPCWSTR Text, LPCWSTR File)
{
    lProc::Start(EchoCommand(Text, File).c_str());
}
