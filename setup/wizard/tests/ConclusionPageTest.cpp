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
    void escapeDoesNotEndTheWizard();
    void outcome_data();
    void outcome();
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

void ConclusionPageTest::escapeDoesNotEndTheWizard()
{
    UninstallWizard wizard;
    runToConclusion(wizard);
    QTest::keyClick(wizard.button(QWizard::FinishButton), Qt::Key_Escape);
    QTest::keyClick(&wizard, Qt::Key_Escape);
    QVERIFY(wizard.isVisible());
    QCOMPARE(wizard.currentId(), int(UninstallWizard::ConclusionPageId));
    // Finish still does what was chosen.
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    QCOMPARE(restartRequests(), 1);
}

void ConclusionPageTest::outcome_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("lang");  // the stored line's LANG, to see the texts translated
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("message");  // a part of the message, in English
    QTest::addColumn<bool>("restartChosen");
    QTest::addColumn<QString>("log");  // the log the message names, the last run's

    const QString stored = R"('Setup.exe' 'Install' 'LANG=%1' 'TARGET=C:\X' )";
    const char *done = "successfully modified";
    const char *notRun = "The operation was not started, and nothing on your computer was changed: the settings stored";
    QTest::newRow("done") << stored << "en" << "Repair" << QList<int>{} << "<b>Operation Complete</b>" << done << true
                          << "";
    QTest::newRow("Uninstall done") << stored << "en" << "Uninstall" << QList<int>{} << "<b>Operation Complete</b>"
                                    << done << true << "";
    QTest::newRow("refused by the engine") << stored << "en" << "Repair" << QList<int>{-1} << "<b>Operation Failed</b>"
                                           << "The operation did not complete: the setup reported a failure." << false
                                           << R"(C:\Temp\run1.log)";
    QTest::newRow("nothing stored") << QString() << "en" << "Repair" << QList<int>{} << "<b>Operation Failed</b>"
                                    << notRun << false << "";
    QTest::newRow("put back") << stored << "fr" << "Modify" << QList<int>{0, -1} << "<b>Operation Failed</b>"
                              << "The product was installed again as it was before." << false << R"(C:\Temp\run3.log)";
    QTest::newRow("lost") << stored << "ja" << "Modify" << QList<int>{0, -1, -1} << "<b>Operation Failed</b>"
                          << "Run the product's setup program to install it again." << false << R"(C:\Temp\run3.log)";
}

void ConclusionPageTest::outcome()
{
    QFETCH(QString, stored);
    QFETCH(QString, lang);
    QFETCH(QString, operation);
    QFETCH(QList<int>, results);
    QFETCH(QString, heading);
    QFETCH(QString, message);
    QFETCH(bool, restartChosen);
    QFETCH(QString, log);
    testStoredLine = stored.isEmpty() ? stored : stored.arg(lang);
    setEngineResults(results);

    UninstallWizard wizard;
    wizard.show();
    wizard.page(UninstallWizard::ModePageId)->findChild<QRadioButton *>(operation.toLower() + "Button")->click();
    runToConclusion(wizard);
    QWizardPage *page = wizard.currentPage();
    auto *headingLabel = page->findChild<QLabel *>("heading");
    auto *messageLabel = page->findChild<QLabel *>("message");
    if (lang != "en") {
        // Translated: neither text is the English one.
        QVERIFY2(!messageLabel->text().contains(message), qPrintable(messageLabel->text()));
        QVERIFY(headingLabel->text() != heading);
        Application::instance()->setLanguage("en_US");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    QCOMPARE(headingLabel->text(), heading);
    QVERIFY2(messageLabel->text().contains(message), qPrintable(messageLabel->text()));
    QCOMPARE(messageLabel->text().contains("The installation log is"), !log.isEmpty());
    if (!log.isEmpty())
        QVERIFY2(messageLabel->text().contains("The installation log is " + log + "."), qPrintable(messageLabel->text()));
    QCOMPARE(page->findChild<QRadioButton *>("restartButton")->isChecked(), restartChosen);
    QCOMPARE(page->findChild<QRadioButton *>("laterButton")->isChecked(), !restartChosen);
}

WIZARD_TEST_MAIN(ConclusionPageTest)

#include "ConclusionPageTest.moc"
