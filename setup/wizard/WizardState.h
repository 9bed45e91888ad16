#pragma once
// What the wizard's pages share for the whole process: what was installed, what the user chose and
// what the setup engine will be handed. Only the main thread touches these, except that the install
// thread reads `operation` and `engineArgs`, which no page can write while it runs.
#include <QString>
#include <QStringList>

namespace WizardState {

// "Modify", "Repair" or "Uninstall": the mode page's choice when Next was last pressed on it.
inline QString operation;
// The elements of the argument line stored at installation (InstallString), read once by the mode page;
// storedLineRead tells whether the line was there and had the stored form.
inline QStringList installArgs;
inline bool storedLineRead = false;
// The components to leave out: stored OMIT values (upper case) and the features page's keys.
inline QStringList omitList;
// Whether the diagnostic tool is to be installed.
inline bool diagnosticsSelected = false;
// The argument list of the engine run, built by the progress page.
inline QStringList engineArgs;
// For Modify: the install that puts the product back as it was stored, run when engineArgs fail.
inline QStringList restoreArgs;

// How the operation ended, written by the progress page and its thread before the conclusion page shows.
struct Outcome {
    enum Kind {
        Done,         // every engine run completed
        NotRun,       // refused before the first engine run: nothing was changed
        Failed,       // an engine run failed
        Restored,     // Modify: the new install failed and the product was installed again as stored
        NotRestored,  // Modify: the new install failed and so did the install as stored
    };
    enum Reason {
        NoReason,
        StoredLineUnusable,  // NotRun: the stored line is missing, too long, damaged or names no install
        ArgumentsTooLong,    // NotRun: the engine could not store the built arguments
    };
    Kind kind = Done;
    Reason reason = NoReason;
    QString logPath;  // the installation log that the last engine run left, when it left one
};
inline Outcome outcome;

}  // namespace WizardState
