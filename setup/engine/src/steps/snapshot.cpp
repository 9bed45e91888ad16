// SNAPSHOT: the volume snapshot driver qrvvsm. Before Vista the plain driver with its registry script,
// from Vista on the Plug-and-Play package through its installer.
#include "files.h"
#include "lproc.h"
#include "registry.h"
#include "steps.h"

#include "patterns.h"

StepOutcome InstallSnapshot(const StepEnv& Setup)
{
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("SNAPSHOT")); unpacked.Failed()) return unpacked;
    EnterArchitectureFolder(Setup);
    if (Setup.BeforeVista()) {
        SetCurrentDirectoryW(WSTR("Non-PnP"));
        {
            DriverDirAccess drivers(Setup);
            MOVE_FILE(WSTR("."), Setup.DriverDir, WSTR("qrvvsm.sys"));
        }
        RunCommand({WSTR("regedit.exe /s /q qrvvsm.reg")});
    } else {
        RunCommand({WSTR("regedit.exe /s /q ..\\QRVCert.reg")});
        // The driver's entry belongs to the 64-bit system on 64-bit Windows.
        const REGSAM view = Setup.IsWow64() ? KEY_WOW64_64KEY : 0;
        const LPCWSTR driverKey =
            WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4B1E9D27-53A6-4F88-9C2D-7A0E61F3B5C4}");
        CreateKey(HKEY_LOCAL_MACHINE, driverKey, view);
        SetStringValue(HKEY_LOCAL_MACHINE, driverKey, WSTR("InstallLocation"), Setup.TargetDir, view);
        RunCommand({WSTR("qrvinst.exe qrvvsm.inf")});
    }
    EnterTargetDir(Setup);
    DeleteOrSchedule(WSTR("QRVCert.reg"));
    DeleteTree(WSTR("x86"));
    DeleteTree(WSTR("x64"));
    return StepOutcome::Done();
}

// Before Vista the plain driver goes, also in a modification: stopped, its file and its keys deleted.
// From Vista on the Plug-and-Play package stays for the Install that follows a modification, and
// otherwise its installer removes it.
StepOutcome RemoveSnapshot(const StepEnv& Setup)
{
    if (!Setup.BeforeVista()) {
        if (Setup.Modifying()) return StepOutcome::Done();
        const StepOutcome programs = EnterProgramFolder(Setup, WSTR("SNAPSHOT"), true);
        RunCommand({WSTR("qrvinst.exe -u")});
        return programs;
    }
    StopService(WSTR("qrvvsm"));
    WCHAR driver[MAX_BUF];
    if (Compose(driver, {Setup.DriverDir, WSTR("\\qrvvsm.sys")})) {
        DriverDirAccess drivers(Setup);
        DeleteFileW(driver);
    }
    DeleteKey(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\services\\qrvvsm"));
    DeleteKey(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\Eventlog\\System\\qrvvsm"));
    return StepOutcome::Done();
}
