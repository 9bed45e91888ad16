#pragma once
// The product's components: one table in install order with the condition of each, and the install
// step of each component. Every component has a room of its own, src/steps/<component>.cpp, which
// holds its steps; none of them stops the run or changes its result.
#include <windows.h>

#include "wtext.h"

#include "context.h"

struct ComponentEntry {
    enum class When {
        NotOmitted,              // unless OMIT=<OmitValue>
        NotOmittedAfterWin2000,  // the same, and never on Windows 2000 (version 5.0)
        Added,                   // only with ADD=<Id>
    };
    LPCWSTR Id;         // the component's archive in the store
    LPCWSTR OmitValue;  // the OMIT= value that skips it
    When when;
    void (*Install)(SetupContext& Setup);
};

// The components in the order in which Install installs them.
extern const ComponentEntry InstallOrder[12];

bool ShouldInstall(const ComponentEntry& Component, SetupContext& Setup);

void InstallDocs(SetupContext& Setup);
void InstallDefault(SetupContext& Setup);
void InstallConsole(SetupContext& Setup);
void InstallSnapshot(SetupContext& Setup);
void InstallAgent(SetupContext& Setup);
void InstallMount(SetupContext& Setup);
void InstallLumenfall(SetupContext& Setup);
void InstallPellucid(SetupContext& Setup);
void InstallHollowmere(SetupContext& Setup);
void InstallTidewrit(SetupContext& Setup);
void InstallDiagnostics(SetupContext& Setup);
void InstallUninstaller(SetupContext& Setup);
