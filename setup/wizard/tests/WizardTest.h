#pragma once
// What the wizard's tests share: a reset of the pages' shared state, and a main that runs a test class
// under the program's Application with its catalogues loaded.
#include "Application.h"

#include <QTest>

class QWizard;

// Back to the state of a fresh process: nothing read or chosen, English.
void resetWizardState();

// Checks or unchecks a feature (Console, Agent, ..., Diagnostic) on the features page, as a click does.
// False when the wizard is not on that page or has no such item.
bool setFeature(QWizard &wizard, const QString &key, bool checked);

#define WIZARD_TEST_MAIN(TestClass)                                                                     \
    int main(int argc, char **argv)                                                                     \
    {                                                                                                   \
        Application app(argc, argv);                                                                    \
        Q_INIT_RESOURCE(wizard_locale);                                                                 \
        app.loadTranslations(QStringLiteral(":/locale"));                                               \
        TestClass test;                                                                                 \
        return QTest::qExec(&test, argc, argv);                                                         \
    }
