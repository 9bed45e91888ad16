#include "InstallThread.h"

#include "ArgumentVector.h"
#include "EngineCalls.h"
#include "WizardState.h"

namespace {

// One engine run; true when it completed.
bool runEngine(const QStringList &args)
{
    const ArgumentVector command(args);
    return runSetupCommand(command.argv(), command.argc()) == 0;
}

}  // namespace

void InstallThread::run()
{
    using namespace WizardState;
    bool removed = true;
    if (operation == QLatin1String("Modify"))
        removed = runEngine({QStringLiteral("Setup.exe"), QStringLiteral("Uninstall"), QStringLiteral("MODIFY=TRUE")});
    if (runEngine(engineArgs)) {
        outcome.kind = removed ? Outcome::Done : Outcome::Failed;
        return;
    }
    if (operation != QLatin1String("Modify")) {
        outcome.kind = Outcome::Failed;
        return;
    }
    outcome.kind = runEngine(restoreArgs) ? Outcome::Restored : Outcome::NotRestored;
}
