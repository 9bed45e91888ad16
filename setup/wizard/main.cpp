// The Uninstall program: the maintenance wizard. The program reads no command line of its own; Qt takes
// its standard options, and everything the engine runs is built by the wizard from the user's choices
// and the installation's stored argument line.
#include "Application.h"
#include "DisplayCheck.h"
#include "UninstallWizard.h"

#include <memory>

int main(int argc, char **argv)
{
    if (reportMissingDisplay(argc, argv))
        return 1;
    std::unique_ptr<Application> app;
    {
        const DisplayStartGuard guard;
        app = std::make_unique<Application>(argc, argv);
    }
    Q_INIT_RESOURCE(wizard_locale);
    app->loadTranslations(QStringLiteral(":/locale"));

    // Showing the wizard starts it at the mode page, which reads the installed state and may switch the
    // language before the event loop runs. The loop ends when the window closes: after Finish, after
    // Cancel or when it is closed; the exit code is 0 in every case.
    auto *wizard = new UninstallWizard;
    wizard->show();
    const int result = app->exec();
    delete wizard;
    return result;
}
