#pragma once
// One run of the engine: its folders, its choices and its result. The preparation, the sequences and
// the component steps work on it, and name its folders as the reports quote them.
#include <windows.h>

#include "wtext.h"

#include "lsystem.h"
#include "engine/outcome.h"
#include "run_options.h"
#include "wbuf.h"

class SetupContext {
public:
    enum class Command { List, Help, Extract, Install, Uninstall };

    SetupContext(Command Which, const WCHAR* const* Argv, int Argc) : command(Which), Options(Argv, Argc) {}

    RunOutcome Run();

    bool HasOption(LPCWSTR Name, LPCWSTR Expected = 0) const { return Options.Has(Name, Expected); }
    bool Omitted(LPCWSTR Component) const { return Options.Omitted(Component); }
    // The language of the localized files that stay: the value of LANG, else Language.
    LPCWSTR StepLanguage() const;
    bool BeforeVista() const { return System.MajorVersion() < 6; }
    // Uninstall MODIFY=TRUE: the first half of a modification; jobs, settings and data stay.
    bool Modifying() const { return HasOption(WSTR("MODIFY"), WSTR("TRUE")); }
    // Uninstall found no installation folder: what lies in it cannot be removed, nor run.
    bool TargetMissing() const { return targetMissing; }
    bool IsWow64() { return System.IsWow64(); }
    // Makes TargetDir current and unpacks component Id into it.
    void Unpack(LPCWSTR Id);

    WCHAR WorkDir[MAX_BUF] = {};
    WCHAR ProgramFiles[MAX_BUF] = {};
    WCHAR OldStartMenu[MAX_BUF] = {};
    WCHAR StartMenu[MAX_BUF] = {};
    WCHAR SystemDir[MAX_BUF] = {};
    WCHAR WindowsDir[MAX_BUF] = {};
    WCHAR DriverDir[MAX_BUF] = {};
    WCHAR TargetDir[MAX_BUF] = {};
    WCHAR Language[MAX_BUF] = {};
    WCHAR InstallLine[MAX_BUF] = {};
    WCHAR EarlierKey[MAX_BUF] = {};
    int Result = 0;
    lSystem System;
    const Command command;
    const RunOptions Options;

private:
    bool Begin();
    bool Prepare();
    bool EnterTarget();
    bool ReadInstalledTarget();
    void RemoveComponents();
    void ExtractDocuments();
    void EndRun();

    // The power action and the restart that repeats the run (power_action.cpp).
    bool RestartCommand(LPWSTR Buffer) const;
    void RestartNow();
    void ApplyPower();

    // The install sequence (install.cpp).
    bool CheckInstall();
    bool CheckOptions();
    bool CheckCompetingProduct();
    bool FindEarlierInstallations();
    void ChooseLanguage();
    bool BuildInstallLine();
    void DeleteEarlierEntries();
    void ClearEarlierFiles();
    void InstallComponents();

    // The earlier installations' uninstall keys found by FindEarlierInstallations, deleted once the
    // install goes ahead (a bit per key of the search order).
    unsigned earlierEntries = 0;
    bool earlierFolder = false;  // an earlier installation's entry named its folder
    bool targetMissing = false;
    LPCWSTR failedComponent = nullptr;  // the first component whose step reported a failure
};
