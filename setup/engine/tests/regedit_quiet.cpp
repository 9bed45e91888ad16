// regedit.exe for the comparisons under wine: Wine's regedit refuses the switch /q, which the engine
// passes and Windows' regedit takes. This one drops /q, runs Wine's own regedit with the rest and exits
// with its exit code. The comparison puts it beside the engine, where the engine's search finds it first.
// Wine's own is the one that search would find next: in the system folder (for a 32-bit program on
// 64-bit Windows that is SysWOW64, whose regedit is 32-bit and writes the 32-bit view), else in the
// Windows folder.
#include <windows.h>
#include <shellapi.h>

#include <string>

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 1;
    WCHAR folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    std::wstring regedit = std::wstring(folder) + L"\\regedit.exe";
    if (GetFileAttributesW(regedit.c_str()) == INVALID_FILE_ATTRIBUTES) {
        GetWindowsDirectoryW(folder, MAX_PATH);
        regedit = std::wstring(folder) + L"\\regedit.exe";
    }
    std::wstring line = L"\"" + regedit + L"\"";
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
