// DEFAULT: the base files and the product's uninstall entry.
#include "engine/files.h"
#include "engine/registry.h"
#include "engine/steps.h"

#include "patterns.h"

namespace {

const LPCWSTR ProductKey = WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen");

}  // namespace

void InstallDefault(SetupContext& Setup)
{
    // Before Vista the mail server's own shadow copy writer gets in the way of ours. The key is the
    // mail server's: where it is absent the write fails and nothing else happens.
    if (Setup.BeforeVista()) {
        const BYTE off = 0;
        SetValue(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\MSExchangeIS\\ParametersSystem"),
                 WSTR("Disable Exchange Writer"), REG_BINARY, &off, 1);
    }
    Setup.Unpack(WSTR("DEFAULT"));

    WCHAR path[MAX_BUF];
    if (Compose(path, {Setup.SystemDir, WSTR("\\qrvsnap.dll")})) DeleteOrSchedule(path);

    // The script creates the uninstall entry with what the build knows; the engine adds what only
    // this installation knows.
    RunCommand({WSTR("regedit.exe /s /q ARP.reg")});
    DeleteOrSchedule(WSTR("ARP.reg"));
    SetStringValue(HKEY_LOCAL_MACHINE, ProductKey, WSTR("InstallLocation"), Setup.TargetDir);
    SetStringValue(HKEY_LOCAL_MACHINE, ProductKey, WSTR("InstallDir"), Setup.TargetDir);
    SetStringValue(HKEY_LOCAL_MACHINE, ProductKey, WSTR("TargetDir"), Setup.TargetDir);
    if (Compose(path, {Setup.TargetDir, WSTR("\\Uninstall.exe")}))
        SetStringValue(HKEY_LOCAL_MACHINE, ProductKey, WSTR("UninstallString"), path);
    if (Compose(path, {Setup.TargetDir, WSTR("\\Shield.ico")}))
        SetStringValue(HKEY_LOCAL_MACHINE, ProductKey, WSTR("DisplayIcon"), path);
    SetStringValue(HKEY_LOCAL_MACHINE, ProductKey, WSTR("InstallString"), Setup.InstallLine);
}
