// PELLUCID: the disc-image tool with the UDF image library Tamberlin, and its start-menu entry.
#include "files.h"
#include "steps.h"

#include "patterns.h"

void InstallPellucid(SetupContext& Setup)
{
    if (Setup.Omitted(WSTR("CONSOLE"))) CREATE_DIRECTORY(Setup.StartMenu);
    Setup.Unpack(WSTR("PELLUCID"));
    WriteInternetShortcut(Setup, WSTR("Pellucid"), WSTR("Pellucid.exe"));
}

// The GUI runtime goes only when the image-preparation tool, which shares it, goes in the same run.
void RemovePellucid(SetupContext& Setup)
{
    if (EnterTargetDir(Setup)) {
        DeleteOrScheduleEach({WSTR("Pellucid.exe"), WSTR("Pellucid.exe.manifest"), WSTR("Tamberlin.dll")});
        if (!Setup.Omitted(WSTR("LUMENFALL"))) RemoveGuiRuntime();
    }
    RemoveStartMenuEntries(Setup, {WSTR("Pellucid.url")});
}
