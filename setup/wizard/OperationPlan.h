#pragma once
// The setup engine's runs for the chosen operation, built from the stored line and the user's choice,
// and everything about them that can be known before the first run changes the machine.
#include "WizardState.h"

#include <QStringList>

// The longest argument line that the engine can log and store: its buffers hold 1024 characters with
// the terminating zero.
constexpr int EngineLineLimit = 1023;

struct OperationPlan {
    QStringList engineArgs;   // the run that carries the operation out (after the removal, for Modify)
    QStringList restoreArgs;  // Modify: the install as stored, run when engineArgs fail
    // NoReason when the runs may start; otherwise why nothing is to be run.
    WizardState::Outcome::Reason refusal = WizardState::Outcome::NoReason;
};

// Modify: the stored elements without the options that the choice replaces, then OMIT= for each entry
// of omitList, OMIT=UNINSTALLER and ADD=DIAGNOSTICS when chosen. Repair: the stored elements without
// POWER, and OMIT=UNINSTALLER. On Windows 2000 both leave out Pellucid and Lumenfall. An omission that
// the vector holds already is not added again, so that a run stores the line it found. Uninstall needs
// no stored line.
OperationPlan planOperation(const QString &operation, bool windows2000);

// The length of the line that the engine logs and stores for these elements: each but a password in
// apostrophes and followed by a blank.
int engineLineLength(const QStringList &args);
