#pragma once
// One run of the engine: its command, its options, its folders and its state. The preparation and the
// command's checks fill the folders; from the first step on the sequences see them read-only, through
// what a step sees (steps.h).
#include <windows.h>

#include "wtext.h"

#include "engine/outcome.h"
#include "folders.h"
#include "lsystem.h"
#include "run_options.h"
#include "steps.h"
#include "wbuf.h"

class SetupContext : private SetupFolders {
public:
    enum class Command { List, Help, Extract, Install, Uninstall };

    SetupContext(Command Which, const WCHAR* const* Argv, int Argc) : command(Which), Options(Argv, Argc) {}

    RunOutcome Run();

private:
    // What the checks found and the run came to; the steps never see it.
    struct RunState {
        WCHAR Language[MAX_BUF] = {};     // Install: the chosen language
        WCHAR InstallLine[MAX_BUF] = {};  // Install: the logged and stored argument line
        WCHAR EarlierKey[MAX_BUF] = {};   // the uninstall key of the earlier installation found last
        // The earlier installations' uninstall keys, deleted once the install goes ahead (a bit per
        // key of the search order).
        unsigned earlierEntries = 0;
        bool earlierFolder = false;  // an earlier installation's entry named its folder
        bool targetMissing = false;  // Uninstall found no installation folder
        int Result = 0;
    };

    bool Begin();
    bool Prepare();
    bool EnterTarget();
    bool ReadInstalledTarget();
    void ExtractDocuments();
    void EndRun();
    StepEnv Steps();

    // The checks of Install (install.cpp).
    bool CheckInstall();
    bool CheckOptions();
    bool CheckCompetingProduct();
    bool FindEarlierInstallations();
    void ChooseLanguage();
    bool BuildInstallLine();
    void DeleteEarlierEntries();

    const Command command;
    const RunOptions Options;
    lSystem System;
    RunState state;
};
