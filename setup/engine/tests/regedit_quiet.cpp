// regedit.exe for the comparison under wine: Wine's regedit refuses the switch /q, which the engine
// passes and Windows' regedit takes. This one drops /q, runs Wine's own regedit with the rest and exits
// with its exit code. The comparison puts it beside the engine, where the engine's search finds it first.
#include <windows.h>
#include <shellapi.h>

#include <string>

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 1;
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(windows) + L"\\regedit.exe\"";
    for (int i = 1; i < argc; ++i) {
        if (lstrcmpiW(argv[i], L"/q") == 0) continue;
        line += L" \"" + std::wstring(argv[i]) + L"\"";
    }
    LocalFree(argv);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(0, &line[0], 0, 0, FALSE, 0, 0, 0, &si, &pi)) return int(GetLastError());
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return int(code);
}
