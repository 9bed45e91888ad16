#include "WizardTest.h"

#include "WizardState.h"

void resetWizardState()
{
    WizardState::operation.clear();
    WizardState::installArgs.clear();
    WizardState::omitList.clear();
    WizardState::diagnosticsSelected = false;
    WizardState::engineArgs.clear();
    if (Application *app = Application::instance())
        app->setLanguage(QStringLiteral("en_US"));
    QCoreApplication::processEvents();
}
