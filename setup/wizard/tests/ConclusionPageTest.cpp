// The conclusion page: its texts, and the restart that Finish asks for only when the user keeps it.
#include "ConclusionPage.h"
#include "FakeEngine.h"
#include "PressForward.h"
#include "UninstallWizard.h"
#include "WizardTest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// A wizard on its last page after an uninstall.
void runToConclusion(UninstallWizard &wizard)
{
    wizard.show();
    while (wizard.currentId() != UninstallWizard::ConclusionPageId) {
        if (!pressForward(wizard))
            QCoreApplication::processEvents();  // the engine's thread is finishing
    }
}

QLabel *closingLabelOf(UninstallWizard &wizard)
{
    return wizard.page(UninstallWizard::ConclusionPageId)->findChildren<QLabel *>().last();
}

}  // namespace

class ConclusionPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetFakeEngine();
        resetWizardState();
    }
    void closingLabel_data();
    void closingLabel();
    void finish_data();
    void finish();
    void closingTheWindowNeverRestarts();
};

void ConclusionPageTest::closingLabel_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("text");
    QTest::newRow("no language") << "" << "Click Finish to exit.";
    QTest::newRow("en, which has no catalogue") << "en" << "Click Finish to exit.";
    QTest::newRow("fr") << "fr" << "Cliquez sur Terminer pour quitter l'assistant.";
    QTest::newRow("de") << "de" << "Klicken Sie auf „Fertig stellen“, um den Assistenten zu beenden.";
}

void ConclusionPageTest::closingLabel()
{
    QFETCH(QString, lang);
    QFETCH(QString, text);
    if (!lang.isEmpty())
        testStoredLine = QString(R"('Setup.exe' 'Install' 'LANG=%1' 'TARGET=C:\X' )").arg(lang);
    UninstallWizard wizard;
    runToConclusion(wizard);
    QCOMPARE(closingLabelOf(wizard)->text(), text);
    QCOMPARE(wizard.page(UninstallWizard::ConclusionPageId)->findChild<QRadioButton *>("restartButton")->isChecked(),
             true);
}

void ConclusionPageTest::finish_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("restarts");
    QTest::newRow("the default choice restarts") << "restartButton" << 1;
    QTest::newRow("later") << "laterButton" << 0;
}

void ConclusionPageTest::finish()
{
    QFETCH(QString, choice);
    QFETCH(int, restarts);
    UninstallWizard wizard;
    runToConclusion(wizard);
    QVERIFY(!wizard.button(QWizard::CancelButton)->isEnabled());
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    wizard.currentPage()->findChild<QRadioButton *>(choice)->click();
    QCOMPARE(restartRequests(), 0);
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    QCOMPARE(restartRequests(), restarts);
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

void ConclusionPageTest::closingTheWindowNeverRestarts()
{
    UninstallWizard wizard;
    runToConclusion(wizard);
    QVERIFY(wizard.close());
    QTest::keyClick(&wizard, Qt::Key_Escape);
    QCOMPARE(restartRequests(), 0);
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
}

WIZARD_TEST_MAIN(ConclusionPageTest)

#include "ConclusionPageTest.moc"
