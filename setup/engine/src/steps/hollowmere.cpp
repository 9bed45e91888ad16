// HOLLOWMERE: the virtual boot tool, its verb on the image file types, and its start-menu entry.
#include "files.h"
#include "lproc.h"
#include "steps.h"

#include "patterns.h"

StepOutcome InstallHollowmere(const StepEnv& Setup)
{
    // Earlier hive templates go first, read-only ones too: the archive brings the current ones.
    EnterTargetDir(Setup);
    RunCommand({WSTR("cmd /c del /f /q *.hiv*")});
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("HOLLOWMERE")); unpacked.Failed()) return unpacked;
    KeepLanguageFiles(Setup, {WSTR("Hollowmere")});
    RunCommand({WSTR("regedit.exe /s /q right-click.reg")});
    DeleteOrSchedule(WSTR("right-click.reg"));

    const LPCWSTR target = Setup.TargetDir;
    SetImageTypeValue(WSTR("DefaultIcon"), {WSTR("\""), target, WSTR("\\Shield.ico\"")});
    SetImageTypeValue(WSTR("shell\\Hollowmere\\command"), {WSTR("\""), target, WSTR("\\Hollowmere.exe\" \"%1\"")});

    if (Setup.Omitted(WSTR("CONSOLE"))) CREATE_DIRECTORY(Setup.StartMenu);
    WriteInternetShortcut(Setup, WSTR("Hollowmere"), WSTR("Hollowmere.exe"));
    return StepOutcome::Done();
}

StepOutcome RemoveHollowmere(const StepEnv& Setup)
{
    if (EnterTargetDir(Setup)) {
        DeleteLanguageFiles(WSTR("Hollowmere"));
        for (LPCWSTR folder :
             {WSTR("HollowmereVBoxPlugin"), WSTR("HollowmereSnapshotDriverPatch"), WSTR("Auto"), WSTR("load")})
            DeleteTree(folder);
        DeleteOrScheduleEach({WSTR("Hollowmere.exe"), WSTR("kyidxgen.exe"), WSTR("2195_All_D.7z"),
                              WSTR("2600_All_D.7z"), WSTR("3790_All_D.7z"), WSTR("6000_All_D.7z"), WSTR("7za.exe"),
                              WSTR("DeveloperNotes_Hollowmere.txt"), WSTR("load"), WSTR("PreVistaPersonality.hiv"),
                              WSTR("PreVistaPersonalityNoSCSI.hiv"), WSTR("VistaPlusPersonality.hiv"),
                              WSTR("VistaPlusPersonalityNoSCSI.hiv"), WSTR("PreVistaPersonalityIHC.hiv"),
                              WSTR("VistaPlusPersonalityIHC.hiv")});
    }
    RemoveStartMenuEntries(Setup, {WSTR("Hollowmere.url")});
    return StepOutcome::Done();
}
