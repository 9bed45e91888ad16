#pragma once
// The component steps: what each step sees of its run, what it returns, and the steps of every
// component. Each component has a room of its own, src/steps/<component>.cpp, which holds its install
// and removal steps; which components run, in which order and under which condition is the component
// table's (engine/components.h), read by the install and removal sequences.
#include <windows.h>

#include "wtext.h"

#include "engine/components.h"
#include "folders.h"
#include "lsystem.h"
#include "run_options.h"

// Done, or failed at a report site. The steps report and go on; a step whose archive did not unpack
// stops there, since what it would register and copy is not there.
struct StepOutcome {
    int Site = 0;  // 0: done
    bool Failed() const { return Site != 0; }
    static StepOutcome Done() { return {}; }
    static StepOutcome FailedAt(int Site) { return {Site}; }
};

// What a step sees of its run: the options, the folders (fixed before the steps), the line to store,
// the language and the system.
class StepEnv {
public:
    StepEnv(const RunOptions& Options, const SetupFolders& Folders, lSystem& System, LPCWSTR InstallLine,
            LPCWSTR Language, bool TargetMissing);

    const RunOptions& Options;
    LPCWSTR const WorkDir;
    LPCWSTR const ProgramFiles;
    LPCWSTR const OldStartMenu;
    LPCWSTR const StartMenu;
    LPCWSTR const SystemDir;
    LPCWSTR const WindowsDir;
    LPCWSTR const DriverDir;
    LPCWSTR const TargetDir;
    LPCWSTR const InstallLine;  // Install: the line stored as InstallString
    lSystem& System;

    bool Omitted(LPCWSTR OmitKey) const { return Options.Omitted(OmitKey); }
    // The language of the localized files that stay: the value of LANG, else the chosen one.
    LPCWSTR StepLanguage() const { return Options.Language() ? Options.Language() : language; }
    bool BeforeVista() const { return System.MajorVersion() < 6; }
    bool OnWindows2000() const { return System.MajorVersion() == 5 && System.MinorVersion() == 0; }
    // Uninstall MODIFY=TRUE: the first half of a modification; jobs, settings and data stay.
    bool Modifying() const { return Options.Modify(); }
    // Uninstall found no installation folder: what lies in it cannot be removed, nor run.
    bool TargetMissing() const { return targetMissing; }
    bool IsWow64() const { return System.IsWow64(); }

    // Makes TargetDir current and unpacks component Id into it.
    StepOutcome Unpack(LPCWSTR Id) const;

private:
    LPCWSTR const language;
    const bool targetMissing;
};

// Unpacks component Id through a staging folder in the current folder into Destination (an absolute
// folder); failed at the first report of the unpack.
StepOutcome UnpackInto(LPCWSTR Id, LPCWSTR Destination);

// The steps of a component, by its id; null where it has none (UNINSTALL has no removal step: the
// program file goes with DEFAULT).
typedef StepOutcome (*Step)(const StepEnv& Setup);
Step InstallStep(const ComponentInfo& Component);
Step RemovalStep(const ComponentInfo& Component);

// Whether Install installs the component in this run.
bool ShouldInstall(const ComponentInfo& Component, const StepEnv& Setup);

StepOutcome InstallDocs(const StepEnv& Setup);
StepOutcome InstallDefault(const StepEnv& Setup);
StepOutcome InstallConsole(const StepEnv& Setup);
StepOutcome InstallSnapshot(const StepEnv& Setup);
StepOutcome InstallAgent(const StepEnv& Setup);
StepOutcome InstallMount(const StepEnv& Setup);
StepOutcome InstallLumenfall(const StepEnv& Setup);
StepOutcome InstallPellucid(const StepEnv& Setup);
StepOutcome InstallHollowmere(const StepEnv& Setup);
StepOutcome InstallTidewrit(const StepEnv& Setup);
StepOutcome InstallDiagnostics(const StepEnv& Setup);
StepOutcome InstallUninstaller(const StepEnv& Setup);

StepOutcome RemoveAgent(const StepEnv& Setup);
StepOutcome RemoveHollowmere(const StepEnv& Setup);
StepOutcome RemoveTidewrit(const StepEnv& Setup);
StepOutcome RemoveSnapshot(const StepEnv& Setup);
StepOutcome RemoveMount(const StepEnv& Setup);
StepOutcome RemoveDocs(const StepEnv& Setup);
StepOutcome RemoveDiagnostics(const StepEnv& Setup);
StepOutcome RemoveConsole(const StepEnv& Setup);
StepOutcome RemoveLumenfall(const StepEnv& Setup);
StepOutcome RemovePellucid(const StepEnv& Setup);
StepOutcome RemoveDefault(const StepEnv& Setup);
