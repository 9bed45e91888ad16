#include "InstallThread.h"

#include "ArgumentVector.h"
#include "EngineCalls.h"
#include "WizardState.h"

namespace {

// One engine run; true when it ran to its end and no step failed. The next run starts by emptying
// the engine's work folder, so the log that the conclusion page can name is the last run's.
bool runEngine(const QStringList &args)
{
    const ArgumentVector command(args);
    const EngineOutcome run = runSetupCommand(command.argv(), command.argc());
    WizardState::outcome.logPath = run.logPath;
    return run.kind == EngineOutcome::Done;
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
