#pragma once
// The sequences of a run around the component steps: the components of Install and of Uninstall in
// their orders, the clean-up before the components, and the power action and restart. Each works on
// what a step sees; the run (run.cpp) calls them in the order of its skeleton.
#include <windows.h>

#include "wtext.h"

#include "run_options.h"
#include "steps.h"

// The first step that failed, or none.
struct SequenceOutcome {
    LPCWSTR Component = nullptr;  // the component id
    StepOutcome Step;
};

// The components in install order, each under its condition.
SequenceOutcome InstallComponents(const StepEnv& Setup);
// The components in removal order, each unless OMIT= names it; then the staging folders that an
// interrupted run left in the installation folder.
SequenceOutcome RemoveComponents(const StepEnv& Setup);
// What the competing product, earlier versions and an interrupted run left behind, before the components.
void ClearEarlierFiles(const StepEnv& Setup);
// The staging folders <Id> that an interrupted unpack left in the current folder. SNAPSHOT's name is
// that of the installed SnapShot folder, which DEFAULT removes.
void RemoveStagingFolders();

// The restart command that repeats the run: the program's quoted path and the elements but RESTART=.
// Passwords only WithSecrets: the run-once value needs them, a log or the stored InstallString must
// never hold them. False when it does not fit.
bool RestartCommand(const RunOptions& Options, LPWSTR Buffer, bool WithSecrets = true);
// RESTART=now: the run is registered in the run-once value and the machine restarts at once.
void RestartNow(const RunOptions& Options);
// POWER=reboot and POWER=shutdown at the end of a run.
void ApplyPower(const RunOptions& Options);
