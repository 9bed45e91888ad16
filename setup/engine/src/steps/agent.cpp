// AGENT: the backup agent service MarlowenSvc, the snapshot library and, on 64-bit Windows, the
// snapshot proxy server Corvale. The service's key holds the backup jobs: they wait in a backup key
// while the service is registered anew.
#include "engine/files.h"
#include "engine/log.h"
#include "engine/lproc.h"
#include "engine/registry.h"
#include "engine/steps.h"

#include "patterns.h"

namespace {

const LPCWSTR ServiceKey = WSTR("SYSTEM\\CurrentControlSet\\Services\\MarlowenSvc");
const LPCWSTR EventLogKey = WSTR("SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\MarlowenSvc");
const LPCWSTR JobsBackupKey = WSTR("Software\\Glaverin\\MarlowenSvc");

}  // namespace

void InstallAgent(SetupContext& Setup)
{
    StopService(WSTR("MarlowenSvc"));
    Setup.Unpack(WSTR("AGENT"));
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
}
