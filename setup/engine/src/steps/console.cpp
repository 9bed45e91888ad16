// CONSOLE: the management console, the key file tools, the agent's type library and the start-menu
// entries.
#include "files.h"
#include "log.h"
#include "lproc.h"
#include "registry.h"
#include "steps.h"

#include "patterns.h"

#ifndef STAVECOURT_HOMEPAGE
#error "STAVECOURT_HOMEPAGE: the address of the maker's page about Stavecourt, a setting of the build"
#endif
// The setting's text as a wide literal (its macro is expanded before WSTR pastes the prefix).
#define WIDE_SETTING(Text) WSTR(Text)

StepOutcome InstallConsole(const StepEnv& Setup)
{
    KillProcess(WSTR("Marlowen.exe"));
    EnterTargetDir(Setup);
    DeleteOrSchedule(WSTR("MarlowenLOC.dll"));
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("CONSOLE")); unpacked.Failed()) return unpacked;
    KeepLanguageFiles(Setup, {WSTR("Marlowen"), WSTR("Lockwright")});
    RunCommand({WSTR("regtlibv12.exe _MarlowenSvc.tlb")});

    CREATE_DIRECTORY(Setup.StartMenu);
    if (Setup.BeforeVista()) {
        WriteInternetShortcut(Setup, WSTR("Marlowen"), WSTR("Marlowen.exe"));
    } else {
        EnterTargetDir(Setup);
        RunAndLog({WSTR("cscript.exe //B //E:vbscript mkshortcut.vbs /target:\""), Setup.TargetDir,
                   WSTR("\\Marlowen.exe\" /shortcut:Marlowen")});
        MOVE_FILE(WSTR("."), Setup.StartMenu, WSTR("Marlowen.lnk"));
    }

    // The image-management product links to the maker's page itself once it is installed.
    if (!StavecourtInstalled(Setup)) {
        SetCurrentDirectoryW(Setup.StartMenu);
        EchoToFile(WSTR("[InternetShortcut]"), WSTR("Stavecourt HomePage.url"));
        EchoToFile(WSTR("URL=") WIDE_SETTING(STAVECOURT_HOMEPAGE), WSTR("Stavecourt HomePage.url"));
    }

    // A console without a local agent must not try to bring the local agent back to life.
    if (Setup.Omitted(WSTR("AGENT"))) {
        CreateKey(HKEY_LOCAL_MACHINE, WSTR("SOFTWARE\\Glaverin"));
        CreateKey(HKEY_LOCAL_MACHINE, WSTR("SOFTWARE\\Glaverin\\Marlowen"));
        CreateKey(HKEY_LOCAL_MACHINE, WSTR("SOFTWARE\\Glaverin\\Marlowen\\nodes"));
        SetDwordValue(HKEY_LOCAL_MACHINE, WSTR("SOFTWARE\\Glaverin\\Marlowen\\nodes"), WSTR("DontReviveLocal"), 1);
    }

    EnterTargetDir(Setup);
    DeleteOrSchedule(WSTR("mkshortcut.vbs"));
    DeleteOrSchedule(WSTR("regtlibv12.exe"));
    return StepOutcome::Done();
}

// Without MODIFY=TRUE the product's settings go too.
StepOutcome RemoveConsole(const StepEnv& Setup)
{
    if (EnterTargetDir(Setup)) {
        for (LPCWSTR base : {WSTR("Marlowen"), WSTR("Lockwright"), WSTR("Pellucid")}) DeleteLanguageFiles(base);
        DeleteOrScheduleEach({WSTR("Marlowen.exe"), WSTR("Pellucid.exe"), WSTR("_MarlowenSvc.tlb"), WSTR("KeyFile.exe"),
                              WSTR("Lockwright.exe"), WSTR("regtlibv12.exe"), WSTR("mkshortcut.vbs"),
                              WSTR("kypushapi.dll"), WSTR("kypushsvc.exe")});
    }
    RemoveStartMenuEntries(Setup, {WSTR("Marlowen.lnk"), WSTR("Marlowen.url"), WSTR("Stavecourt HomePage.url")});
    if (!Setup.Modifying()) DeleteKey(HKEY_LOCAL_MACHINE, WSTR("SOFTWARE\\Glaverin"));
    return StepOutcome::Done();
}
