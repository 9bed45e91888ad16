#include "lproc.h"

#include <vector>

#include "lerror.h"
#include "lhandle.h"

unsigned lProc::Start(LPCWSTR CommandLine, DWORD Timeout, WORD ShowWindow)
{
    // The expansion gets the room the system asks for, so a long line never runs cut short.
    std::vector<WCHAR> expanded(MAX_PATH);
    for (;;) {
        const DWORD needed = ExpandEnvironmentStringsW(CommandLine, expanded.data(), DWORD(expanded.size()));
        if (needed == 0) return GetLastError();
        if (needed <= expanded.size()) break;
        expanded.resize(needed);
    }
    LPWSTR Expanded = expanded.data();

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = ShowWindow;
    PROCESS_INFORMATION pi = {};
    if (!REPORT_FAILURE(LastError, 33, CreateProcess( 0, Expanded, 0, 0, FALSE, CREATE_UNICODE_ENVIRONMENT, 0, 0, &si, &pi)))
        return GetLastError();
    lHandle process(pi.hProcess);
    lHandle thread(pi.hThread);

    WaitForSingleObject(pi.hProcess, Timeout);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(pi.hProcess, &exitCode)) return 0;
    if (exitCode != 0) lError::Report(Expanded, exitCode, 41);
    return exitCode;
}
