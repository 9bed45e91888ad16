#pragma once
// What the tests share: the stored argument line that the wizard reads in their place of the registry,
// a reset of the pages' shared state, and a main that runs a test class under the program's
// Application with its catalogues loaded.
#include "Application.h"

#include <QString>
#include <QTest>

// The value that readInstallString returns in the tests: the InstallString of the simulated install.
extern QString testStoredLine;

// Back to the state of a fresh process: no stored line, nothing chosen, English.
void resetWizard();

#define WIZARD_TEST_MAIN(TestClass)                                                                     \
    int main(int argc, char **argv)                                                                     \
    {                                                                                                   \
        Application app(argc, argv);                                                                    \
        Q_INIT_RESOURCE(wizard_locale);                                                                 \
        app.loadTranslations(QStringLiteral(":/locale"));                                               \
        TestClass test;                                                                                 \
        return QTest::qExec(&test, argc, argv);                                                         \
    }
