#include "files.h"
#include "log.h"
#include "lproc.h"

namespace {

void RunLogged(std::initializer_list<LPCWSTR> Parts)
{
    if (!Compose(CommandLine, Parts)) return;
    EchoToFile(CommandLine, LogPath);
    lProc::Start(CommandLine);
}

}  // namespace

void StopService(LPCWSTR Name)
{
    RunLogged({WSTR("cmd /q /c net.exe stop "), Name, WSTR(" >> \""), LogPath, WSTR("\" 2>>&1")});
}

void StartService(LPCWSTR Name)
{
    RunLogged({WSTR("cmd /q /c net.exe start "), Name, WSTR(" >> \""), LogPath, WSTR("\" 2>>&1")});
}

void KillProcess(LPCWSTR ImageName)
{
    RunLogged({WSTR("cmd /q /c taskkill.exe /IM "), ImageName, WSTR(" /T /F"), WSTR(" >> \""), LogPath,
               WSTR("\" 2>>&1")});
}

lProc::Result DeleteTree(LPCWSTR Path)
{
    if (!PathExists(Path)) return {};
    if (!Compose(CommandLine, {WSTR("cmd.exe /q /c del /s /q \""), Path, WSTR("\"")}))
        return lProc::Result::NotStarted(GetLastError());
    lProc::Start(CommandLine);
    if (!Compose(CommandLine, {WSTR("cmd.exe /q /c rd /s /q \""), Path, WSTR("\"")}))
        return lProc::Result::NotStarted(GetLastError());
    return lProc::Start(CommandLine);
}
