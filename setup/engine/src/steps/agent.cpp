// AGENT: the backup agent service MarlowenSvc, the snapshot library and, on 64-bit Windows, the
// snapshot proxy server Corvale. The service's key holds the backup jobs: they wait in a backup key
// while the service is registered anew, and while a modification removes and installs the product.
#include "files.h"
#include "lcomponent.h"
#include "log.h"
#include "lproc.h"
#include "registry.h"
#include "steps.h"

#include "patterns.h"

namespace {

const LPCWSTR ServiceKey = WSTR("SYSTEM\\CurrentControlSet\\Services\\MarlowenSvc");
const LPCWSTR EventLogKey = WSTR("SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\MarlowenSvc");
const LPCWSTR JobsBackupKey = WSTR("Software\\Glaverin\\MarlowenSvc");

// The start type that a modification's backup keeps for the service. The Install that follows copies
// the backup over the service it registers, so a backup taken from the service as the removal disabled
// it would leave the agent disabled after every modification. The start type goes into the backup
// before the service is disabled; a run of the same modification that was cut short after that finds
// the service disabled and the start type in the backup.
bool ServiceStartType(DWORD& Start)
{
    if (!Exists(HKEY_LOCAL_MACHINE, ServiceKey) ||
        !QueryValue(HKEY_LOCAL_MACHINE, ServiceKey, WSTR("Start"), REG_DWORD, (LPBYTE)&Start, sizeof Start))
        return false;
    if (Start == 4 && Exists(HKEY_LOCAL_MACHINE, JobsBackupKey))
        QueryValue(HKEY_LOCAL_MACHINE, JobsBackupKey, WSTR("Start"), REG_DWORD, (LPBYTE)&Start, sizeof Start);
    return true;
}

}  // namespace

StepOutcome InstallAgent(const StepEnv& Setup)
{
    StopService(WSTR("MarlowenSvc"));
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("AGENT")); unpacked.Failed()) return unpacked;
    KeepLanguageFiles(Setup, {WSTR("MarlowenSvc")});

    // A backup key left by an interrupted run still holds jobs; they are merged with the current ones.
    if (Exists(HKEY_LOCAL_MACHINE, JobsBackupKey))
        EchoToFile(WSTR("Existing copy of jobs data. Jobs may be duplicated after upgrade."), LogPath);
    if (Exists(HKEY_LOCAL_MACHINE, ServiceKey)) CopyKey(HKEY_LOCAL_MACHINE, ServiceKey, JobsBackupKey);
    SetDwordValue(HKEY_LOCAL_MACHINE, ServiceKey, WSTR("Start"), 4);
    RunCommand({WSTR("regedit.exe /s /q svcunreg.bin")});
    DeleteKey(HKEY_LOCAL_MACHINE, ServiceKey);
    DeleteKey(HKEY_LOCAL_MACHINE, EventLogKey);

    RunCommand({WSTR("DeleteIDX.exe")});
    RunCommand({WSTR("MarlowenSvc.exe /regserver")});
    RunCommand({WSTR("MarlowenSvc.exe /service")});
    RunAndLog({WSTR("MarlowenSvc.exe /lang "), Setup.StepLanguage()});

    if (Exists(HKEY_LOCAL_MACHINE, JobsBackupKey)) CopyKey(HKEY_LOCAL_MACHINE, JobsBackupKey, ServiceKey);
    EchoToFile(DeleteKey(HKEY_LOCAL_MACHINE, JobsBackupKey) ? WSTR("Successfully deleted backup jobs key")
                                                            : WSTR("Unable to delete backup jobs key."),
               LogPath);

    WCHAR service[MAX_BUF];
    Compose(service, {Setup.TargetDir, WSTR("\\MarlowenSvc.exe")});
    EchoToFile(WSTR("Path for registering service:"), LogPath);
    EchoToFile(service, LogPath);
    CreateKey(HKEY_LOCAL_MACHINE, EventLogKey);
    SetValue(HKEY_LOCAL_MACHINE, EventLogKey, WSTR("EventMessageFile"), REG_EXPAND_SZ, (const BYTE*)service,
             DWORD((utf16::Length(service) + 1) * sizeof(WCHAR)));
    SetDwordValue(HKEY_LOCAL_MACHINE, EventLogKey, WSTR("TypesSupported"), 7);
    StartService(WSTR("MarlowenSvc"));

    if (Setup.IsWow64()) {
        WCHAR x64[MAX_BUF];
        if (Compose(x64, {Setup.TargetDir, WSTR("\\x64")})) SetCurrentDirectoryW(x64);
        MOVE_FILE(WSTR("."), Setup.TargetDir, WSTR("kysnap64.dll"));
        MOVE_FILE(WSTR("."), Setup.TargetDir, WSTR("Corvale.exe"));
    }
    // On 32-bit Windows the server is not there, and its start fails (reported).
    EnterTargetDir(Setup);
    RunCommand({WSTR("Corvale /RegServer")});
    DeleteTree(WSTR("x64"));
    return StepOutcome::Done();
}

StepOutcome RemoveAgent(const StepEnv& Setup)
{
    // The console's archive brings the type library tool and the service's type library into the work
    // folder; the tool goes beside the installed programs, where the installed uninstaller finds it.
    SetCurrentDirectoryW(Setup.WorkDir);
    lComponent::Unpack(WSTR("CONSOLE"), Setup.WorkDir);
    SetCurrentDirectoryW(Setup.WorkDir);
    MOVE_FILE(WSTR("."), Setup.TargetDir, WSTR("regtlibv12.exe"));
    // Without the installation folder the agent's own programs come from the store into the work folder.
    const StepOutcome programs = Setup.TargetMissing() ? EnterProgramFolder(Setup, WSTR("AGENT")) : StepOutcome::Done();

    // The jobs wait in the backup key for the Install that follows a modification.
    DWORD start = 0;
    const bool keepStart = Setup.Modifying() && ServiceStartType(start);
    if (keepStart && CreateKey(HKEY_LOCAL_MACHINE, JobsBackupKey))
        SetDwordValue(HKEY_LOCAL_MACHINE, JobsBackupKey, WSTR("Start"), start);
    SetDwordValue(HKEY_LOCAL_MACHINE, ServiceKey, WSTR("Start"), 4);
    KillProcess(WSTR("Marlowen.exe"));
    StopService(WSTR("MarlowenSvc"));
    if (Setup.Modifying() && CopyKey(HKEY_LOCAL_MACHINE, ServiceKey, JobsBackupKey) && keepStart)
        SetDwordValue(HKEY_LOCAL_MACHINE, JobsBackupKey, WSTR("Start"), start);

    RunCommand({WSTR("MarlowenSvc.exe /unregserver")});
    // The script lies beside the agent's programs, not in the work folder that is current here.
    RunCommand({WSTR("regedit.exe /s /q \""), Setup.TargetMissing() ? Setup.WorkDir : Setup.TargetDir,
                WSTR("\\svcunreg.bin\"")});
    DeleteKey(HKEY_LOCAL_MACHINE, ServiceKey);
    DeleteKey(HKEY_LOCAL_MACHINE, EventLogKey);
    RunCommand({WSTR("regtlibv12.exe -u _MarlowenSvc.tlb")});
    // The shell extension by its full path: regsvr32 looks for a bare name in its own folders and in
    // the current one, the work folder, where the library is not.
    RunCommand({WSTR("regsvr32.exe /s /u \""), Setup.TargetDir, WSTR("\\kyimgmnt.dll\"")});

    const bool inTarget = EnterTargetDir(Setup);
    if (inTarget) DeleteLanguageFiles(WSTR("MarlowenSvc"));
    // The 64-bit proxy server unregisters itself; on 32-bit Windows it is not there (site 33).
    EnterProgramFolder(Setup, 0, true);
    RunCommand({WSTR("Corvale /UnregServer")});
    if (inTarget && EnterTargetDir(Setup))
        DeleteOrScheduleEach({WSTR("kysnap.dll"), WSTR("kyvhd.dll"), WSTR("svcunreg.bin"), WSTR("kysnap64.dll"),
                              WSTR("Corvale.exe"), WSTR("libeay32.dll"), WSTR("msvcr71.dll"), WSTR("ssleay32.dll"),
                              WSTR("vixDiskLib.dll"), WSTR("vixDiskLibVim.dll"), WSTR("SSLlicense.txt"),
                              WSTR("restart.cmd"), WSTR("MarlowenSvc.exe")});
    return programs;
}
