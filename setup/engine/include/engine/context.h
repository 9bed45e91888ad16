#pragma once
// One run of the engine: its folders, its choices and its result. The preparation and the steps are
// members, so that they name the folders as the reports quote them.
#include <windows.h>

#include "wtext.h"

#include "lsystem.h"
#include "wbuf.h"

class SetupContext {
public:
    SetupContext(const WCHAR* const* Argv, int Argc) : Argv(Argv), Argc(Argc) {}

    int Run();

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

private:
    enum class Command { List, Help, Extract, Install, Uninstall };

    bool Prepare();
    bool ReadInstalledTarget();
    void BuildInstallLine();
    void ExtractDocuments();
    void EndRun();

    const WCHAR* const* Argv;
    int Argc;
    Command command = Command::Help;
    friend int RunSetupCommand(const WCHAR* const* Argv, int Argc);
};
