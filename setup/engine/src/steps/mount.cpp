// MOUNT: the image mount driver kymount, its shell extension, the mount wizard and the two image file
// types, whose commands are pointed at this installation.
#include "files.h"
#include "lproc.h"
#include "registry.h"
#include "steps.h"

#include "patterns.h"

StepOutcome InstallMount(const StepEnv& Setup)
{
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("MOUNT")); unpacked.Failed()) return unpacked;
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
    return StepOutcome::Done();
}

// The image-management product mounts images with the same driver: while it is installed, the driver
// and its key stay. The file types go in every case.
StepOutcome RemoveMount(const StepEnv& Setup)
{
    if (!StavecourtInstalled(Setup)) {
        WCHAR driver[MAX_BUF];
        if (Compose(driver, {Setup.DriverDir, WSTR("\\kymount.sys")})) {
            DriverDirAccess drivers(Setup);
            DeleteFileW(driver);
        }
        DeleteKey(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\services\\kymount"));
    }
    for (LPCWSTR type : {WSTR("mwf.kymntwiz"), WSTR("mwi.kymntwiz"), WSTR(".mwf"), WSTR(".mwi")})
        DeleteKey(HKEY_CLASSES_ROOT, type);
    if (EnterTargetDir(Setup)) {
        DeleteLanguageFiles(WSTR("kymntwiz"));
        DeleteOrScheduleEach({WSTR("kymntwiz.exe"), WSTR("kyimgmnt.dll"), WSTR("mount.exe"), WSTR("kymountapi.dll")});
    }
    return StepOutcome::Done();
}
