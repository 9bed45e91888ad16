// The progress page and the install thread: the argument vectors that reach the engine for each
// operation, the engine on its own thread, the buttons while it runs, and the move to the last page.
#include "FakeEngine.h"
#include "FeaturesPage.h"
#include "PressForward.h"
#include "UninstallWizard.h"
#include "WizardState.h"
#include "WizardTest.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using Runs = QList<QStringList>;

// Walks the wizard as a user: the operation on the mode page, the clicks on the features page
// ("-Agent" unchecks, "+Console" checks), the licence accepted when it shows, and the commit button.
void runToProgress(UninstallWizard &wizard, const QString &operation, const QStringList &clicks)
{
    wizard.show();
    wizard.page(UninstallWizard::ModePageId)->findChild<QRadioButton *>(operation.toLower() + "Button")->click();
    while (wizard.currentId() != UninstallWizard::ProgressPageId) {
        if (wizard.currentId() == UninstallWizard::FeaturesPageId) {
            const auto items = wizard.currentPage()->findChild<QTreeWidget *>()->findItems(
                "*", Qt::MatchWildcard | Qt::MatchRecursive);
            for (const QString &change : clicks) {
                for (QTreeWidgetItem *item : items) {
                    if (item->data(0, FeaturesPage::FeatureKeyRole).toString() == change.mid(1))
                        item->setCheckState(0, change.startsWith('+') ? Qt::Checked : Qt::Unchecked);
                }
            }
        }
        if (wizard.currentId() == UninstallWizard::MWDiagEULAPageId)
            wizard.currentPage()->findChild<QRadioButton *>("acceptButton")->click();
        QVERIFY2(pressForward(wizard), qPrintable(QString("stuck on page %1").arg(wizard.currentId())));
    }
}

}  // namespace

class ProgressPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetFakeEngine();
        resetWizardState();
    }
    void vectors_data();
    void vectors();
    void whileTheEngineRuns();
};

void ProgressPageTest::vectors_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("windows2000");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<Runs>("runs");

    const QString stored = R"('C:\Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\X' 'POWER=reboot' )";
    const QStringList removal{"Setup.exe", "Uninstall", "MODIFY=TRUE"};
    QTest::newRow("Uninstall: one run, no POWER")
        << stored << false << "Uninstall" << QStringList{} << Runs{{"QRV-Marlowen-Setup.exe", "Uninstall"}};
    QTest::newRow("Repair") << stored << false << "Repair" << QStringList{}
                            << Runs{{R"('C:\Setup.exe)", "Install", "OMIT=CONSOLE", "LANG=de", R"(TARGET=C:\X)",
                                     "OMIT=UNINSTALLER"}};
    QTest::newRow("Modify: console back, agent off")
        << stored << false << "Modify" << QStringList{"+Console", "-Agent"}
        << Runs{removal,
                {R"('C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Agent", "OMIT=Snapshot",
                 "OMIT=Lumenfall", "OMIT=UNINSTALLER"}};
    QTest::newRow("Modify: diagnostic tool newly chosen")
        << stored << false << "Modify" << QStringList{"+Diagnostic"}
        << Runs{removal,
                {R"('C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Console", "OMIT=UNINSTALLER",
                 "ADD=DIAGNOSTICS"}};
    QTest::newRow("Modify: diagnostic tool dropped")
        << R"('Setup.exe' 'Install' 'ADD=Diagnostics' 'LANG=fr' 'TARGET=C:\X' )" << false << "Modify"
        << QStringList{"-Diagnostic"}
        << Runs{removal, {"'Setup.exe", "Install", "LANG=fr", R"(TARGET=C:\X)", "OMIT=UNINSTALLER"}};
    QTest::newRow("Windows 2000: Repair") << stored << true << "Repair" << QStringList{}
                                          << Runs{{R"('C:\Setup.exe)", "Install", "OMIT=CONSOLE", "LANG=de",
                                                   R"(TARGET=C:\X)", "OMIT=UNINSTALLER", "OMIT=PELLUCID",
                                                   "OMIT=LUMENFALL"}};
    QTest::newRow("Windows 2000: Modify")
        << stored << true << "Modify" << QStringList{"-Mount"}
        << Runs{removal,
                {R"('C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Console", "OMIT=Mount",
                 "OMIT=Hollowmere", "OMIT=UNINSTALLER", "OMIT=PELLUCID", "OMIT=LUMENFALL"}};
    // Only options are replaced: a folder whose name holds an option's name stays.
    QTest::newRow("Modify: paths that hold option names")
        << R"('C:\Users\Maddox\Setup.exe' 'Install' 'LANG=en' 'TARGET=D:\Power Tools\Addons' )" << false
        << "Modify" << QStringList{}
        << Runs{removal, {R"('C:\Users\Maddox\Setup.exe)", "Install", "LANG=en", R"(TARGET=D:\Power Tools\Addons)",
                          "OMIT=UNINSTALLER"}};
    QTest::newRow("Repair without a stored line")
        << "" << false << "Repair" << QStringList{} << Runs{{"", "OMIT=UNINSTALLER"}};
    QTest::newRow("Modify without a stored line")
        << "" << false << "Modify" << QStringList{} << Runs{removal, {"", "OMIT=UNINSTALLER"}};
}

void ProgressPageTest::vectors()
{
    QFETCH(QString, stored);
    QFETCH(bool, windows2000);
    QFETCH(QString, operation);
    QFETCH(QStringList, clicks);
    QFETCH(Runs, runs);
    testStoredLine = stored;
    testWindows2000 = windows2000;

    UninstallWizard wizard;
    runToProgress(wizard, operation, clicks);
    QTRY_COMPARE(wizard.currentId(), int(UninstallWizard::ConclusionPageId));

    Runs received;
    for (const EngineRun &run : engineRuns()) {
        received << run.args;
        QVERIFY(!run.onMainThread);
    }
    QCOMPARE(received, runs);
    QCOMPARE(WizardState::engineArgs, runs.last());
}

void ProgressPageTest::whileTheEngineRuns()
{
    testStoredLine = R"('Setup.exe' 'Install' 'LANG=en' 'TARGET=C:\X' )";
    holdEngine(true);
    UninstallWizard wizard;
    runToProgress(wizard, "Repair", {});
    QTRY_COMPARE(engineRuns().size(), 1);

    for (const auto which : {QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton})
        QVERIFY(!wizard.button(which)->isEnabled());
    QVERIFY(!wizard.currentPage()->isComplete());
    auto *bar = wizard.currentPage()->findChild<QProgressBar *>();
    QCOMPARE(bar->maximum(), 0);  // busy
    // Neither closing the window nor Escape ends the program in the middle of the operation.
    QVERIFY(!wizard.close());
    QTest::keyClick(&wizard, Qt::Key_Escape);
    QVERIFY(wizard.isVisible());
    QCOMPARE(wizard.currentId(), int(UninstallWizard::ProgressPageId));

    holdEngine(false);
    QTRY_COMPARE(wizard.currentId(), int(UninstallWizard::ConclusionPageId));
    QCOMPARE(bar->maximum(), 1);
    QCOMPARE(bar->value(), 1);
    QCOMPARE(engineRuns().size(), 1);
    // Once done, the window closes again.
    QVERIFY(wizard.close());
}

WIZARD_TEST_MAIN(ProgressPageTest)

#include "ProgressPageTest.moc"
