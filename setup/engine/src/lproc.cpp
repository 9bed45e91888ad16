#include "lproc.h"

#include <vector>

#include "lerror.h"
#include "lhandle.h"
#include "utf16.h"

lProc::Result lProc::Start(LPCWSTR CommandLine, DWORD Timeout, WORD ShowWindow)
{
    // The line runs as composed, environment references unexpanded: no command of the engine names a
    // variable, and the folders it carries must reach the program as they are (a folder may be
    // named C:\A%TEMP%B). CreateProcess may write into the line, so it gets a copy.
    std::vector<WCHAR> line(CommandLine, CommandLine + utf16::Length(CommandLine) + 1);
    LPWSTR Expanded = line.data();  // the reports name the line so

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = ShowWindow;
    PROCESS_INFORMATION pi = {};
    if (!REPORT_FAILURE(LastError, 33, CreateProcess( 0, Expanded, 0, 0, FALSE, CREATE_UNICODE_ENVIRONMENT, 0, 0, &si, &pi)))
        return Result::NotStarted(GetLastError());
    lHandle process(pi.hProcess);
    lHandle thread(pi.hThread);

    WaitForSingleObject(pi.hProcess, Timeout);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(pi.hProcess, &exitCode)) return Result::Exited(0);
    // The program's code is reported with the system's text for that number, as the report format has it.
    if (exitCode != 0) lError::Report(Expanded, exitCode, 41);
    return Result::Exited(exitCode);
}
