#include "InstallThread.h"

#include "ArgumentVector.h"
#include "EngineCalls.h"
#include "WizardState.h"

void InstallThread::run()
{
    using namespace WizardState;
    if (operation == QLatin1String("Modify")) {
        const ArgumentVector removal({QStringLiteral("Setup.exe"), QStringLiteral("Uninstall"),
                                      QStringLiteral("MODIFY=TRUE")});
        runSetupCommand(removal.argv(), removal.argc());
    }
    const ArgumentVector command(engineArgs);
    runSetupCommand(command.argv(), command.argc());
}
