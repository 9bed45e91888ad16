#pragma once
// The product's components: one table in install order with the condition of each, one in removal
// order, and the install and removal steps of each component. Every component has a room of its own,
// src/steps/<component>.cpp, which holds its steps; none of them stops the run or changes its result.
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

struct RemovalEntry {
    LPCWSTR Id;  // the component, and the OMIT= value that keeps it
    void (*Remove)(SetupContext& Setup);
};

// The components in the order in which Uninstall removes them. UNINSTALL has no removal step: the
// program file goes with DEFAULT.
extern const RemovalEntry RemovalOrder[11];

// The suffixes of the localized string files, one per language a step may have kept.
extern const LPCWSTR LanguageSuffixes[11];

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

void RemoveAgent(SetupContext& Setup);
void RemoveHollowmere(SetupContext& Setup);
void RemoveTidewrit(SetupContext& Setup);
void RemoveSnapshot(SetupContext& Setup);
void RemoveMount(SetupContext& Setup);
void RemoveDocs(SetupContext& Setup);
void RemoveDiagnostics(SetupContext& Setup);
void RemoveConsole(SetupContext& Setup);
void RemoveLumenfall(SetupContext& Setup);
void RemovePellucid(SetupContext& Setup);
void RemoveDefault(SetupContext& Setup);
