// The install sequence after the checks: the clean-up of what earlier versions left, and the components
// in their order.
#include "engine/components.h"
#include "files.h"
#include "log.h"
#include "lproc.h"
#include "registry.h"
#include "sequences.h"
#include "utf16.h"

namespace {

// The maker's image-management product, which shares the start-menu folder.
const LPCWSTR StavecourtKey =
    WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{9E2C4A61-0D7B-4E35-8F14-C6B3D29A7E50}");

}  // namespace

// What the competing product, earlier versions and an earlier run left behind.
void ClearEarlierFiles(const StepEnv& Setup)
{
    if (Setup.Options.Force()) {
        if (Exists(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\snapman"))) {
            SetDwordValue(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\snapman"), WSTR("Start"), 4);
            EchoToFile(WSTR("Acronis TrueImage component snapman.sys disabled."), LogPath);
        }
        if (Exists(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\snman380"))) {
            SetDwordValue(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\snman380"), WSTR("Start"), 4);
            EchoToFile(WSTR("Acronis TrueImage component snman380.sys disabled."), LogPath);
        }
    }

    // The start-menu folders are made anew; the image-management product's own entries stay.
    if (Exists(HKEY_LOCAL_MACHINE, StavecourtKey)) {
        WCHAR path[MAX_BUF];
        for (LPCWSTR name : {WSTR("\\Stavecourt HomePage.url"), WSTR("\\Pellucid.lnk"), WSTR("\\Marlowen Desktop.lnk"),
                             WSTR("\\Marlowen Server.lnk"), WSTR("\\Marlowen SBS.lnk"), WSTR("\\Hollowmere.lnk")})
            if (Compose(path, {Setup.OldStartMenu, name})) DeleteOrSchedule(path);
        ScheduleDelete(Setup.OldStartMenu);
        for (LPCWSTR name : {WSTR("\\Stavecourt HomePage.url"), WSTR("\\Lumenfall.url"), WSTR("\\Pellucid.url"),
                             WSTR("\\Marlowen.lnk"), WSTR("\\Hollowmere.url")})
            if (Compose(path, {Setup.StartMenu, name})) DeleteOrSchedule(path);
        ScheduleDelete(Setup.StartMenu);
    } else {
        DeleteTree(Setup.OldStartMenu);
        DeleteTree(Setup.StartMenu);
    }

    SetCurrentDirectoryW(Setup.TargetDir);
    RemoveStagingFolders();
    DeleteTree(WSTR("SupportOnly"));
    DeleteTree(WSTR("HollowmereSnapshotDriverPatch"));
    for (LPCWSTR name :
         {WSTR("Readme.txt"), WSTR("Shield.ico"), WSTR("SMTPSend.exe"), WSTR("SSLlicense.txt"), WSTR("KYMountAPI.dll"),
          WSTR("Marlowen.chm"), WSTR("qrvinst.exe"), WSTR("qrv.log"), WSTR("load")})
        DeleteFileW(name);

    StopService(WSTR("TIDEWRIT"));
    if (Setup.IsWow64()) {
        lProc::Start(WSTR("vssins64.exe /u"));
        DeleteKey(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\services\\VSSINS64"));
    }
    DeleteOrSchedule(WSTR("vssins64.exe"));
    KillProcess(WSTR("Marlowen.exe"));

    // Language files of every earlier naming; the components place the chosen language's anew.
    static const LPCWSTR bases[] = {WSTR("Marlowen"), WSTR("MarlowenSvc"), WSTR("Lockwright"),
                                    WSTR("KYMntWiz"), WSTR("Hollowmere"),  WSTR("Pellucid")};
    static const LPCWSTR libraries[] = {WSTR("LOC.dll"), WSTR("DEU.dll"), WSTR("ESP.dll"), WSTR("FRA.dll"),
                                        WSTR("ITA.dll"), WSTR("JPN.dll"), WSTR("PTB.dll"), WSTR("PTG.dll"),
                                        WSTR("RUS.dll"), WSTR("SWE.dll"), WSTR("TRK.dll")};
    WCHAR name[MAX_BUF];
    for (LPCWSTR base : bases)
        for (LPCWSTR suffix : libraries)
            if (Compose(name, {base, suffix})) DeleteOrSchedule(name);
    for (LPCWSTR base : bases)
        for (LPCWSTR language : ProductLanguages)
            if (Compose(name, {base, WSTR("_"), language, WSTR(".sres")})) DeleteOrSchedule(name);
}

SequenceOutcome InstallComponents(const StepEnv& Setup)
{
    SequenceOutcome first;
    for (int rank = 1; rank <= int(sizeof Components / sizeof *Components); ++rank)
        for (const ComponentInfo& component : Components) {
            if (component.InstallRank != rank || !ShouldInstall(component, Setup)) continue;
            const StepOutcome outcome = InstallStep(component)(Setup);
            if (outcome.Failed() && !first.Component) first = {component.Id, outcome};
        }
    return first;
}

void RemoveStagingFolders()
{
    for (const ComponentInfo& component : Components)
        if (!utf16::EqualIgnoreCase(component.Id, WSTR("SNAPSHOT"))) DeleteTree(component.Id);
}
