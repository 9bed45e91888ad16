// DEFAULT: the base files and the product's uninstall entry.
#include "files.h"
#include "lproc.h"
#include "registry.h"
#include "steps.h"

#include "patterns.h"

StepOutcome InstallDefault(const StepEnv& Setup)
{
    // Before Vista the mail server's own shadow copy writer gets in the way of ours. The key is the
    // mail server's: where it is absent the write fails and nothing else happens.
    if (Setup.BeforeVista()) {
        const BYTE off = 0;
        SetValue(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\MSExchangeIS\\ParametersSystem"),
                 WSTR("Disable Exchange Writer"), REG_BINARY, &off, 1);
    }
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("DEFAULT")); unpacked.Failed()) return unpacked;

    WCHAR path[MAX_BUF];
    if (Compose(path, {Setup.SystemDir, WSTR("\\qrvsnap.dll")})) DeleteOrSchedule(path);

    // The script creates the uninstall entry with what the build knows; the engine adds what only
    // this installation knows.
    RunCommand({WSTR("regedit.exe /s /q ARP.reg")});
    DeleteOrSchedule(WSTR("ARP.reg"));
    SetStringValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("InstallLocation"), Setup.TargetDir);
    SetStringValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("InstallDir"), Setup.TargetDir);
    SetStringValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("TargetDir"), Setup.TargetDir);
    if (Compose(path, {Setup.TargetDir, WSTR("\\Uninstall.exe")}))
        SetStringValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("UninstallString"), path);
    if (Compose(path, {Setup.TargetDir, WSTR("\\Shield.ico")}))
        SetStringValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("DisplayIcon"), path);
    SetStringValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("InstallString"), Setup.InstallLine);
    return StepOutcome::Done();
}

// The product's entry and base files; without MODIFY=TRUE also the data folders, the uninstaller (at
// the next restart: it may be the running program) and the maker's folder when it empties, and the
// competing product's drivers are switched back on.
StepOutcome RemoveDefault(const StepEnv& Setup)
{
    DeleteKey(HKEY_LOCAL_MACHINE, ProductUninstallKey);
    const bool inTarget = EnterTargetDir(Setup);
    if (inTarget) {
        DeleteOrScheduleEach({WSTR("kyrun.exe"), WSTR("image.exe"), WSTR("kyimageapi.dll"), WSTR("licenses.txt"),
                              WSTR("kytailck.exe"), WSTR("DeleteIDX.exe"), WSTR("Shield.ico"), WSTR("msvcp80.dll"),
                              WSTR("qrvsna64.dll"), WSTR("Microsoft.VC80.ATL.manifest"), WSTR("ATL80.dll"),
                              WSTR("Microsoft.VC80.CRT.manifest"), WSTR("msvcr80.dll"),
                              WSTR("Microsoft.VC80.MFC.manifest"), WSTR("mfc80u.dll"),
                              WSTR("Microsoft.VC80.MFCLOC.manifest"), WSTR("mfc80LOC.dll")});
        // Where SnapShot is gone (the snapshot driver's staging folder of the same name took it at
        // installation), TargetDir stays current: the driver's archive left its copy of the library there.
        WCHAR snapshot[MAX_BUF];
        if (Compose(snapshot, {Setup.TargetDir, WSTR("\\SnapShot")})) {
            SetCurrentDirectoryW(snapshot);
            DeleteOrSchedule(WSTR("qrvsnap.dll"));
            // By its name in the folder: the command processor would read a %NAME% in the full path.
            EnterTargetDir(Setup);
            DeleteTree(WSTR("SnapShot"));
        }
    }
    if (Setup.Modifying()) return StepOutcome::Done();

    if (inTarget) {
        for (LPCWSTR folder : {WSTR("Jobs"), WSTR("Logs"), WSTR("tmp")}) DeleteTree(folder);
        DeleteOrScheduleEach({WSTR("installLog.txt"), WSTR("qrvinst.exe")});
    }
    WCHAR path[MAX_BUF];
    if (Compose(path, {Setup.TargetDir, WSTR("\\Uninstall.exe")}) && PathExists(path)) ScheduleDelete(path);
    // The installation folder goes at the restart when it is empty then, before the maker's folder
    // that holds it: otherwise that one never empties.
    if (inTarget) ScheduleDelete(Setup.TargetDir);
    if (Compose(path, {Setup.ProgramFiles, WSTR("\\Ombrevaltine")}) && PathExists(path)) ScheduleDelete(path);
    for (LPCWSTR service :
         {WSTR("SYSTEM\\CurrentControlSet\\Services\\snapman"), WSTR("SYSTEM\\CurrentControlSet\\Services\\snman380")})
        if (Exists(HKEY_LOCAL_MACHINE, service)) SetDwordValue(HKEY_LOCAL_MACHINE, service, WSTR("Start"), 0);
    return StepOutcome::Done();
}
