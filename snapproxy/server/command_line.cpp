#include "command_line.h"

#include "utf16.h"
#include "wtext.h"

namespace corvale {

ServerAction ScanCommandLine(const WCHAR *commandLine)
{
    for (const WCHAR *p = commandLine; *p; ++p) {
        if (*p != WSTR('-') && *p != WSTR('/'))
            continue;
        if (utf16::EqualIgnoreCase(p + 1, WSTR("UnregServer")))
            return ServerAction::Unregister;
        if (utf16::EqualIgnoreCase(p + 1, WSTR("RegServer")))
            return ServerAction::Register;
    }
    return ServerAction::Run;
}

}  // namespace corvale
