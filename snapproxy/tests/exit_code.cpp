// Runs its arguments as a command line (quoting only those that hold blanks, since Corvale reads its
// switches up to the end of the line), waits, and prints the program's whole exit code in hex
// (a Unix shell sees only its low 8 bits). Exits 0 when the program ran, 1 when it could not start.
#include <windows.h>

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
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot run: error %lu\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    std::printf("0x%lx\n", exitCode);
    return 0;
}
