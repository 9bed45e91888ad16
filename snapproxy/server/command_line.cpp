#include "command_line.h"

#include <cwchar>

namespace corvale {

ServerAction ScanCommandLine(const wchar_t *commandLine)
{
    for (const wchar_t *p = commandLine; *p; ++p) {
        if (*p != L'-' && *p != L'/')
            continue;
        if (_wcsicmp(p + 1, L"UnregServer") == 0)
            return ServerAction::Unregister;
        if (_wcsicmp(p + 1, L"RegServer") == 0)
            return ServerAction::Register;
    }
    return ServerAction::Run;
}

}  // namespace corvale
