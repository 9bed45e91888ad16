// HOLLOWMERE: the virtual boot tool, its verb on the image file types, and its start-menu entry.
#include "engine/files.h"
#include "engine/steps.h"

#include "patterns.h"

void InstallHollowmere(SetupContext& Setup)
{
    // Earlier hive templates go first, read-only ones too: the archive brings the current ones.
    EnterTargetDir(Setup);
    RunCommand({WSTR("cmd /c del /f /q *.hiv*")});
    Setup.Unpack(WSTR("HOLLOWMERE"));
    KeepLanguageFiles(Setup, {WSTR("Hollowmere")});
    RunCommand({WSTR("regedit.exe /s /q right-click.reg")});
    DeleteOrSchedule(WSTR("right-click.reg"));

    const LPCWSTR target = Setup.TargetDir;
    SetImageTypeValue(WSTR("DefaultIcon"), {WSTR("\""), target, WSTR("\\Shield.ico\"")});
    SetImageTypeValue(WSTR("shell\\Hollowmere\\command"), {WSTR("\""), target, WSTR("\\Hollowmere.exe\" \"%1\"")});

    if (Setup.Omitted(WSTR("CONSOLE"))) CREATE_DIRECTORY(Setup.StartMenu);
    WriteInternetShortcut(Setup, WSTR("Hollowmere"), WSTR("Hollowmere.exe"));
}
