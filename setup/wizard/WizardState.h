#pragma once
// What the wizard's pages share for the whole process: what was installed, what the user chose and
// what the setup engine will be handed. Only the main thread touches these, except that the install
// thread reads `operation` and `engineArgs`, which no page can write while it runs.
#include <QString>
#include <QStringList>

namespace WizardState {

// "Modify", "Repair" or "Uninstall": the mode page's choice when it was last asked for its next page.
inline QString operation;
// The elements of the argument line stored at installation (InstallString), read once by the mode page.
inline QStringList installArgs;
// The components to leave out: stored OMIT values (upper case) and the features page's keys.
inline QStringList omitList;
// Whether the diagnostic tool is to be installed.
inline bool diagnosticsSelected = false;
// The argument list of the engine run, built by the progress page.
inline QStringList engineArgs;

}  // namespace WizardState
