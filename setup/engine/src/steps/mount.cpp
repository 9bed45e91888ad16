// MOUNT: the image mount driver kymount, its shell extension, the mount wizard and the two image file
// types, whose commands are pointed at this installation.
#include "engine/files.h"
#include "engine/lproc.h"
#include "engine/steps.h"

#include "patterns.h"

void InstallMount(SetupContext& Setup)
{
    Setup.Unpack(WSTR("MOUNT"));
    KeepLanguageFiles(Setup, {WSTR("kymntwiz")});
    EnterArchitectureFolder(Setup);
    {
        DriverDirAccess drivers(Setup);
        MOVE_FILE(WSTR("."), Setup.DriverDir, WSTR("kymount.sys"));
        MOVE_FILE(WSTR("."), Setup.TargetDir, WSTR("kyimgmnt.dll"));
    }

    WCHAR reg[MAX_BUF];
    if (Compose(reg, {Setup.TargetDir, WSTR("\\reg")})) SetCurrentDirectoryW(reg);
    RunCommand({WSTR("regedit.exe /s /q right-click_"), Setup.StepLanguage(), WSTR(".reg")});

    // The scripts hold the paths of a standard installation; these are this one's.
    EnterTargetDir(Setup);
    const LPCWSTR target = Setup.TargetDir;
    SetImageTypeValue(WSTR("DefaultIcon"), {WSTR("\""), target, WSTR("\\Shield.ico\"")});
    SetImageTypeValue(WSTR("shell\\open\\command"), {WSTR("\""), target, WSTR("\\kymntwiz.exe\" /MOUNT \"%1\"")});
    SetImageTypeValue(WSTR("shell\\Quick.open\\command"),
                      {WSTR("\""), target, WSTR("\\kymntwiz.exe\" /QUICKMOUNT \"%1\"")});

    RunCommand({WSTR("regedit.exe /s /q kymount.reg")});
    DeleteOrSchedule(WSTR("kymount.reg"));
    RunCommand({WSTR("regsvr32.exe /s kyimgmnt.dll")});
    DeleteTree(WSTR("x64"));
    DeleteTree(WSTR("x86"));
    DeleteTree(WSTR("reg"));
}
