#include "StoredLine.h"

#include "InstallString.h"
#include "WizardState.h"

QString testStoredLine;

QString readInstallString()
{
    return testStoredLine;
}

void resetWizard()
{
    testStoredLine.clear();
    WizardState::operation.clear();
    WizardState::installArgs.clear();
    WizardState::omitList.clear();
    WizardState::diagnosticsSelected = false;
    WizardState::engineArgs.clear();
    if (Application *app = Application::instance())
        app->setLanguage(QStringLiteral("en_US"));
    QCoreApplication::processEvents();
}
