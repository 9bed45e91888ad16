// The progress page and the install thread: the argument vectors that reach the engine for each
// operation, the engine on its own thread, the buttons while it runs, and the move to the last page.
#include "FakeEngine.h"
#include "FeaturesPage.h"
#include "OperationPlan.h"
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
    QTest::addColumn<QList<int>>("results");  // what the engine returns, run by run
    QTest::addColumn<Runs>("runs");
    QTest::addColumn<int>("outcome");

    using Outcome = WizardState::Outcome;
    const QString stored = R"('C:\Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\X' 'POWER=reboot' )";
    const QStringList removal{"Setup.exe", "Uninstall", "MODIFY=TRUE"};
    const QStringList repair{R"(C:\Setup.exe)", "Install", "OMIT=CONSOLE", "LANG=de", R"(TARGET=C:\X)",
                             "OMIT=UNINSTALLER"};
    QTest::newRow("Uninstall: one run, no POWER")
        << stored << false << "Uninstall" << QStringList{} << QList<int>{}
        << Runs{{"QRV-Marlowen-Setup.exe", "Uninstall"}} << int(Outcome::Done);
    QTest::newRow("Repair") << stored << false << "Repair" << QStringList{} << QList<int>{} << Runs{repair}
                            << int(Outcome::Done);
    QTest::newRow("Modify: console back, agent off")
        << stored << false << "Modify" << QStringList{"+Console", "-Agent"} << QList<int>{}
        << Runs{removal,
                {R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Agent", "OMIT=Snapshot",
                 "OMIT=Lumenfall", "OMIT=UNINSTALLER"}}
        << int(Outcome::Done);
    QTest::newRow("Modify: diagnostic tool newly chosen")
        << stored << false << "Modify" << QStringList{"+Diagnostic"} << QList<int>{}
        << Runs{removal,
                {R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Console", "OMIT=UNINSTALLER",
                 "ADD=DIAGNOSTICS"}}
        << int(Outcome::Done);
    QTest::newRow("Modify: diagnostic tool dropped")
        << R"('Setup.exe' 'Install' 'ADD=Diagnostics' 'LANG=fr' 'TARGET=C:\X' )" << false << "Modify"
        << QStringList{"-Diagnostic"} << QList<int>{}
        << Runs{removal, {"Setup.exe", "Install", "LANG=fr", R"(TARGET=C:\X)", "OMIT=UNINSTALLER"}}
        << int(Outcome::Done);
    QTest::newRow("Windows 2000: Repair")
        << stored << true << "Repair" << QStringList{} << QList<int>{}
        << Runs{repair + QStringList{"OMIT=PELLUCID", "OMIT=LUMENFALL"}} << int(Outcome::Done);
    QTest::newRow("Windows 2000: Modify")
        << stored << true << "Modify" << QStringList{"-Mount"} << QList<int>{}
        << Runs{removal,
                {R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Console", "OMIT=Mount",
                 "OMIT=Hollowmere", "OMIT=UNINSTALLER", "OMIT=PELLUCID", "OMIT=LUMENFALL"}}
        << int(Outcome::Done);
    // Only options are replaced: a folder whose name holds an option's name stays.
    QTest::newRow("Modify: paths that hold option names")
        << R"('C:\Users\Maddox\Setup.exe' 'Install' 'LANG=en' 'TARGET=D:\Power Tools\Addons' )" << false
        << "Modify" << QStringList{} << QList<int>{}
        << Runs{removal, {R"(C:\Users\Maddox\Setup.exe)", "Install", "LANG=en", R"(TARGET=D:\Power Tools\Addons)",
                          "OMIT=UNINSTALLER"}}
        << int(Outcome::Done);

    // A line that an earlier repair or modification stored comes back unchanged.
    const QString repaired = R"('C:\Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\X' 'OMIT=UNINSTALLER' )";
    QTest::newRow("Repair of a repaired installation")
        << repaired << false << "Repair" << QStringList{} << QList<int>{}
        << Runs{{R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=UNINSTALLER"}} << int(Outcome::Done);
    QTest::newRow("Windows 2000: Modify of a modified installation")
        << R"('C:\Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\X' 'OMIT=Console' 'OMIT=UNINSTALLER' 'OMIT=PELLUCID' 'OMIT=LUMENFALL' )"
        << true << "Modify" << QStringList{} << QList<int>{}
        << Runs{removal,
                {R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Console", "OMIT=UNINSTALLER",
                 "OMIT=PELLUCID", "OMIT=LUMENFALL"}}
        << int(Outcome::Done);

    // What the engine reports.
    QTest::newRow("Repair refused by the engine")
        << stored << false << "Repair" << QStringList{} << QList<int>{-1} << Runs{repair} << int(Outcome::Failed);
    QTest::newRow("Uninstall of a product that is not there")
        << stored << false << "Uninstall" << QStringList{} << QList<int>{-1}
        << Runs{{"QRV-Marlowen-Setup.exe", "Uninstall"}} << int(Outcome::Failed);
    QTest::newRow("Modify: the new install fails, the stored one is run")
        << stored << false << "Modify" << QStringList{"-Agent"} << QList<int>{0, -1}
        << Runs{removal,
                {R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Console", "OMIT=Agent",
                 "OMIT=Snapshot", "OMIT=Lumenfall", "OMIT=UNINSTALLER"},
                repair}
        << int(Outcome::Restored);
    QTest::newRow("Modify: the stored install fails too")
        << stored << false << "Modify" << QStringList{} << QList<int>{0, -1, 5}
        << Runs{removal, {R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Console", "OMIT=UNINSTALLER"},
                repair}
        << int(Outcome::NotRestored);
    QTest::newRow("Modify: the removal fails, the install completes")
        << stored << false << "Modify" << QStringList{} << QList<int>{-1}
        << Runs{removal, {R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "OMIT=Console", "OMIT=UNINSTALLER"}}
        << int(Outcome::Failed);

    // Refused before anything runs.
    for (const char *operation : {"Repair", "Modify"}) {
        QTest::addRow("%s without a stored line", operation)
            << "" << false << operation << QStringList{} << QList<int>{} << Runs{} << int(Outcome::NotRun);
        QTest::addRow("%s of a damaged line", operation)
            << R"('C:\Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\Marlowen)" << false << operation << QStringList{}
            << QList<int>{} << Runs{} << int(Outcome::NotRun);
        QTest::addRow("%s of a line without the install command", operation)
            << R"('C:\Setup.exe' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\X' )" << false << operation << QStringList{}
            << QList<int>{} << Runs{} << int(Outcome::NotRun);
        QTest::addRow("%s of a line without its folder", operation)
            << R"('C:\Setup.exe' 'Install' 'LANG=de' )" << false << operation << QStringList{} << QList<int>{}
            << Runs{} << int(Outcome::NotRun);
    }
    // Valid stored lines of a given length, whose runs may not fit the engine's 1023 characters: Repair
    // adds 19 (OMIT=UNINSTALLER), Modify without the console 34.
    const QString frame = R"('C:\Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\X' 'COMMENT=%1' )";
    const auto padding = [&frame](int length) { return QString(length - (frame.size() - 2), 'x'); };
    const auto line = [&frame, &padding](int length) { return QString(frame).arg(padding(length)); };
    QTest::newRow("Modify whose install would not fit")
        << line(1000) << false << "Modify" << QStringList{"-Console"} << QList<int>{} << Runs{} << int(Outcome::NotRun);
    QTest::newRow("Repair whose install would not fit")
        << line(1005) << false << "Repair" << QStringList{} << QList<int>{} << Runs{} << int(Outcome::NotRun);
    QTest::newRow("Repair that just fits")
        << line(1004) << false << "Repair" << QStringList{} << QList<int>{}
        << Runs{{R"(C:\Setup.exe)", "Install", "LANG=de", R"(TARGET=C:\X)", "COMMENT=" + padding(1004), "OMIT=UNINSTALLER"}}
        << int(Outcome::Done);
    // The way back of a Modify must fit too, although the way forward does.
    QTest::newRow("Modify whose way back would not fit")
        << QString(R"('C:\Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\X' 'C=%1' )").arg(QString(1023 - 80, 'x'))
        << false << "Modify" << QStringList{"+Console"} << QList<int>{} << Runs{} << int(Outcome::NotRun);
}

void ProgressPageTest::vectors()
{
    QFETCH(QString, stored);
    QFETCH(bool, windows2000);
    QFETCH(QString, operation);
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, results);
    QFETCH(Runs, runs);
    QFETCH(int, outcome);
    testStoredLine = stored;
    testWindows2000 = windows2000;
    setEngineResults(results);

    UninstallWizard wizard;
    runToProgress(wizard, operation, clicks);
    QTRY_COMPARE(wizard.currentId(), int(UninstallWizard::ConclusionPageId));

    Runs received;
    for (const EngineRun &run : engineRuns()) {
        received << run.args;
        QVERIFY(!run.onMainThread);
    }
    QCOMPARE(received, runs);
    QCOMPARE(int(WizardState::outcome.kind), outcome);
    for (const QStringList &run : std::as_const(runs))
        QVERIFY(engineLineLength(run) <= EngineLineLimit);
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
