// LUMENFALL: the image-preparation tool, which needs the compiler vendor's version 9 runtime, and
// its start-menu entry.
#include "files.h"
#include "log.h"
#include "lproc.h"
#include "steps.h"

#include "patterns.h"

namespace {

// Both manifests of the runtime are there (the runtime and its MFC libraries).
bool RuntimePresent(const StepEnv& Setup)
{
    static const LPCWSTR manifests[] = {
        WSTR("x86_microsoft.vc90.crt_1fc8b3b9a1e18e3b_9.0.30729.6161_none_50934f2ebcb7eb57.manifest"),
        WSTR("x86_microsoft.vc90.mfc_1fc8b3b9a1e18e3b_9.0.30729.6161_none_4bf7e3e2bf9ada4c.manifest"),
    };
    for (LPCWSTR manifest : manifests) {
        WCHAR path[MAX_BUF];
        if (!Compose(path, {Setup.WindowsDir, WSTR("\\winsxs\\Manifests\\"), manifest}) || !PathExists(path))
            return false;
    }
    return true;
}

}  // namespace

StepOutcome InstallLumenfall(const StepEnv& Setup)
{
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("LUMENFALL")); unpacked.Failed()) return unpacked;
    if (RuntimePresent(Setup)) {
        EchoToFile(WSTR("VC90 redist already installed."), LogPath);
    } else {
        RunCommand({WSTR("vcredist_x86.exe /q")});
        EchoToFile(RuntimePresent(Setup) ? WSTR("Successfully installed VC90 redist.")
                                         : WSTR("Installation of VC90 redist failed."),
                   LogPath);
    }
    RunCommand({WSTR("Lumenfall.exe --startup auto install")});
    RunCommand({WSTR("Lumenfall.exe start")});
    DeleteOrSchedule(WSTR("vcredist_x86.exe"));
    if (Setup.Omitted(WSTR("CONSOLE"))) CREATE_DIRECTORY(Setup.StartMenu);
    WriteInternetShortcut(Setup, WSTR("Lumenfall"), WSTR("Lumenfall-Client.exe"));
    return StepOutcome::Done();
}

// The GUI runtime goes only when the disc-image tool, which shares it, goes in the same run.
StepOutcome RemoveLumenfall(const StepEnv& Setup)
{
    const StepOutcome programs = EnterProgramFolder(Setup, WSTR("LUMENFALL"));
    KillProcess(WSTR("Lumenfall-Client.exe"));
    RunCommand({WSTR("Lumenfall.exe stop")});
    RunCommand({WSTR("Lumenfall.exe remove")});
    if (EnterTargetDir(Setup)) {
        DeleteOrScheduleEach({WSTR("Lumenfall.exe"), WSTR("Lumenfall.exe.manifest"), WSTR("Lumenfall-Client.exe"),
                              WSTR("Lumenfall-Client.exe.manifest"), WSTR("Lumenfall.cfg"), WSTR("Lumenfall.cfg.bak")});
        if (!Setup.Omitted(WSTR("PELLUCID"))) RemoveGuiRuntime();
        DeleteTree(WSTR("Logs\\Lumenfall"));
    }
    RemoveStartMenuEntries(Setup, {WSTR("Lumenfall.url")});
    return programs;
}
