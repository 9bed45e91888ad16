// PELLUCID: the disc-image tool with the UDF image library Tamberlin, and its start-menu entry.
#include "files.h"
#include "steps.h"

#include "patterns.h"

StepOutcome InstallPellucid(const StepEnv& Setup)
{
    if (Setup.Omitted(WSTR("CONSOLE"))) CREATE_DIRECTORY(Setup.StartMenu);
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("PELLUCID")); unpacked.Failed()) return unpacked;
    WriteInternetShortcut(Setup, WSTR("Pellucid"), WSTR("Pellucid.exe"));
    return StepOutcome::Done();
}

// The GUI runtime goes only when the image-preparation tool, which shares it, goes in the same run.
StepOutcome RemovePellucid(const StepEnv& Setup)
{
    if (EnterTargetDir(Setup)) {
        DeleteOrScheduleEach({WSTR("Pellucid.exe"), WSTR("Pellucid.exe.manifest"), WSTR("Tamberlin.dll")});
        if (!Setup.Omitted(WSTR("LUMENFALL"))) RemoveGuiRuntime();
    }
    RemoveStartMenuEntries(Setup, {WSTR("Pellucid.url")});
    return StepOutcome::Done();
}
