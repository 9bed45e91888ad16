// Runs its arguments as a command line (quoting only those that hold blanks, since Corvale reads its
// switches up to the end of the line), waits, and prints the program's whole exit code in hex
// (a Unix shell sees only its low 8 bits). Exits 0 when the program ran, 1 when it could not start.
#include <windows.h>

#include "run_program.h"

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        std::wstring argument = argv[i];
        if (argument.find(L' ') != std::wstring::npos)
            argument = L"\"" + argument + L"\"";
        commandLine += (i > 1 ? L" " : L"") + argument;
    }
    const winsupport::Ending ending = winsupport::RunAndWait(commandLine);
    if (!ending.started) {
        std::printf("cannot run: error %lu\n", ending.error);
        return 1;
    }
    std::printf("0x%lx\n", ending.exitCode);
    return 0;
}
