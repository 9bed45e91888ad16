// The features page: the tree, the stored omissions it takes over, the rules that keep the features
// consistent, the next page and the item texts in another language.
#include "FakeEngine.h"
#include "FeaturesPage.h"
#include "ModePage.h"
#include "UninstallWizard.h"
#include "WizardState.h"
#include "WizardTest.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

QTreeWidget *treeOf(FeaturesPage &page)
{
    return page.findChild<QTreeWidget *>();
}

// Every item in tree order.
QList<QTreeWidgetItem *> itemsOf(FeaturesPage &page)
{
    return treeOf(page)->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
}

QString keyOf(const QTreeWidgetItem *item)
{
    return item->data(0, FeaturesPage::FeatureKeyRole).toString();
}

QTreeWidgetItem *itemOf(FeaturesPage &page, const QString &key)
{
    for (QTreeWidgetItem *item : itemsOf(page)) {
        if (keyOf(item) == key)
            return item;
    }
    return nullptr;
}

QStringList uncheckedKeys(FeaturesPage &page)
{
    QStringList keys;
    for (QTreeWidgetItem *item : itemsOf(page)) {
        if (item->checkState(0) == Qt::Unchecked)
            keys << keyOf(item);
    }
    return keys;
}

// Clicks such as "-Mount" (uncheck) and "+Lumenfall" (check), one after the other.
void click(FeaturesPage &page, const QString &change)
{
    QTreeWidgetItem *item = itemOf(page, change.mid(1));
    QVERIFY2(item, qPrintable(change));
    item->setCheckState(0, change.startsWith('+') ? Qt::Checked : Qt::Unchecked);
}

const QString plainLine = R"('Setup.exe' 'Install' 'LANG=en' 'TARGET=C:\X' )";

}  // namespace

class FeaturesPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetFakeEngine();
        resetWizardState();
    }
    void tree_data();
    void tree();
    void storedOmissions_data();
    void storedOmissions();
    void secondVisitKeepsTheUsersChoice();
    void rules_data();
    void rules();
    void nextPage_data();
    void nextPage();
    void itemTextsFollowTheLanguage();
};

void FeaturesPageTest::tree_data()
{
    QTest::addColumn<bool>("windows2000");
    QTest::addColumn<QStringList>("items");  // key/parent key in tree order
    QTest::newRow("Windows 7") << false
                               << QStringList{"Console/", "Agent/", "Snapshot/Agent", "Mount/", "Pellucid/Mount",
                                              "Hollowmere/Mount", "Lumenfall/", "Diagnostic/"};
    QTest::newRow("Windows 2000: no Pellucid, no Lumenfall")
        << true << QStringList{"Console/", "Agent/", "Snapshot/Agent", "Mount/", "Hollowmere/Mount", "Diagnostic/"};
}

void FeaturesPageTest::tree()
{
    QFETCH(bool, windows2000);
    QFETCH(QStringList, items);
    testWindows2000 = windows2000;
    FeaturesPage page;

    QStringList shape;
    for (QTreeWidgetItem *item : itemsOf(page)) {
        shape << keyOf(item) + '/' + (item->parent() ? keyOf(item->parent()) : QString());
        // Checked, except the diagnostic tool; two states only.
        QCOMPARE(item->checkState(0), keyOf(item) == "Diagnostic" ? Qt::Unchecked : Qt::Checked);
        QVERIFY(!(item->flags() & Qt::ItemIsAutoTristate));
    }
    QCOMPARE(shape, items);
    QVERIFY(treeOf(page)->isHeaderHidden());
    QVERIFY(itemOf(page, "Agent")->isExpanded());
    QVERIFY(itemOf(page, "Mount")->isExpanded());
    QCOMPARE(itemOf(page, "Diagnostic")->text(0), QString("MWDiagnostic Tool"));
    QCOMPARE(page.title(), QString("Select Features"));
    // Building the page ran no rule.
    QVERIFY(WizardState::omitList.isEmpty());
    QVERIFY(!WizardState::diagnosticsSelected);
}

void FeaturesPageTest::storedOmissions_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("windows2000");
    QTest::addColumn<QStringList>("omitList");
    QTest::addColumn<QStringList>("unchecked");

    QTest::newRow("OMIT=AGENT") << R"('Setup.exe' 'Install' 'OMIT=AGENT' 'LANG=en' 'TARGET=C:\X' )" << false
                                << QStringList{"Agent", "Snapshot", "Lumenfall"}
                                << QStringList{"Agent", "Snapshot", "Lumenfall", "Diagnostic"};
    QTest::newRow("omit=agent, any case") << R"('Setup.exe' 'Install' 'omit=agent' 'TARGET=C:\X' )" << false
                                          << QStringList{"Agent", "Snapshot", "Lumenfall"}
                                          << QStringList{"Agent", "Snapshot", "Lumenfall", "Diagnostic"};
    QTest::newRow("unknown values stay where they are")
        << R"('Setup.exe' 'Install' 'OMIT=DOCS' 'OMIT=CONSOLE' 'OMIT=TIDEWRIT' 'TARGET=C:\X' )" << false
        << QStringList{"DOCS", "TIDEWRIT", "Console"} << QStringList{"Console", "Diagnostic"};
    QTest::newRow("OMIT=MOUNT") << R"('Setup.exe' 'Install' 'OMIT=MOUNT' 'TARGET=C:\X' )" << false
                                << QStringList{"Mount", "Pellucid", "Hollowmere", "Lumenfall"}
                                << QStringList{"Mount", "Pellucid", "Hollowmere", "Lumenfall", "Diagnostic"};
    QTest::newRow("OMIT=SNAPSHOT and OMIT=LUMENFALL")
        << R"('Setup.exe' 'Install' 'OMIT=LUMENFALL' 'OMIT=SNAPSHOT' 'TARGET=C:\X' )" << false
        << QStringList{"Snapshot", "Lumenfall"} << QStringList{"Snapshot", "Lumenfall", "Diagnostic"};
    QTest::newRow("Windows 2000: OMIT=PELLUCID stays as it was")
        << R"('Setup.exe' 'Install' 'OMIT=PELLUCID' 'TARGET=C:\X' )" << true << QStringList{"PELLUCID"}
        << QStringList{"Diagnostic"};
    QTest::newRow("Windows 2000: OMIT=MOUNT") << R"('Setup.exe' 'Install' 'OMIT=MOUNT' 'TARGET=C:\X' )" << true
                                              << QStringList{"Mount", "Hollowmere"}
                                              << QStringList{"Mount", "Hollowmere", "Diagnostic"};
    QTest::newRow("ADD=DIAGNOSTICS") << R"('Setup.exe' 'Install' 'ADD=DIAGNOSTICS' 'TARGET=C:\X' )" << false
                                     << QStringList{} << QStringList{};
    // The language change re-sets the item texts before the page is first shown.
    QTest::newRow("ADD=DIAGNOSTICS in a translated installation")
        << R"('Setup.exe' 'Install' 'LANG=de' 'ADD=DIAGNOSTICS' 'TARGET=C:\X' )" << false << QStringList{}
        << QStringList{};
}

void FeaturesPageTest::storedOmissions()
{
    QFETCH(QString, stored);
    QFETCH(bool, windows2000);
    QFETCH(QStringList, omitList);
    QFETCH(QStringList, unchecked);
    testWindows2000 = windows2000;
    ModePage::applyInstallString(stored);
    FeaturesPage page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);

    page.initializePage();
    QCOMPARE(uncheckedKeys(page), unchecked);
    QVERIFY(page.validatePage());
    QCOMPARE(WizardState::omitList, omitList);
    QCOMPARE(WizardState::diagnosticsSelected, !unchecked.contains("Diagnostic"));
}

void FeaturesPageTest::secondVisitKeepsTheUsersChoice()
{
    testStoredLine = R"('Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=en' 'TARGET=C:\X' )";
    UninstallWizard wizard;
    wizard.show();
    wizard.page(UninstallWizard::ModePageId)->findChild<QAbstractButton *>("modifyButton")->click();
    wizard.next();
    auto &page = *static_cast<FeaturesPage *>(wizard.currentPage());
    QCOMPARE(uncheckedKeys(page), (QStringList{"Console", "Diagnostic"}));
    click(page, "+Console");
    click(page, "-Hollowmere");

    wizard.back();
    wizard.next();
    QCOMPARE(wizard.currentId(), int(UninstallWizard::FeaturesPageId));
    QCOMPARE(WizardState::omitList, QStringList{"Hollowmere"});
    QCOMPARE(uncheckedKeys(page), (QStringList{"Hollowmere", "Diagnostic"}));
}

void FeaturesPageTest::rules_data()
{
    QTest::addColumn<bool>("windows2000");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("omitList");
    QTest::addColumn<QStringList>("unchecked");
    // The items that the last click changed, as the tree reports them: a change that a rule made is
    // reported before the change that caused it (the rule runs inside that report), siblings in order.
    QTest::addColumn<QStringList>("lastClickChanged");

    QTest::newRow("Console alone") << false << QStringList{"-Console"} << QStringList{"Console"}
                                   << QStringList{"Console", "Diagnostic"} << QStringList{"Console"};
    QTest::newRow("Agent off takes the snapshot driver and Lumenfall")
        << false << QStringList{"-Agent"} << QStringList{"Agent", "Snapshot", "Lumenfall"}
        << QStringList{"Agent", "Snapshot", "Lumenfall", "Diagnostic"}
        << QStringList{"Snapshot", "Lumenfall", "Agent"};
    QTest::newRow("the snapshot driver brings the agent back")
        << false << QStringList{"-Agent", "+Snapshot"} << QStringList{"Lumenfall"}
        << QStringList{"Lumenfall", "Diagnostic"} << QStringList{"Agent", "Snapshot"};
    QTest::newRow("Mount off takes Hollowmere, Pellucid and Lumenfall; on again brings none back")
        << false << QStringList{"-Mount", "+Mount"} << QStringList{"Pellucid", "Hollowmere", "Lumenfall"}
        << QStringList{"Pellucid", "Hollowmere", "Lumenfall", "Diagnostic"} << QStringList{"Mount"};
    QTest::newRow("Lumenfall checks Mount first, then Agent")
        << false << QStringList{"-Mount", "-Agent", "+Lumenfall"} << QStringList{"Snapshot", "Pellucid", "Hollowmere"}
        << QStringList{"Snapshot", "Pellucid", "Hollowmere", "Diagnostic"}
        << QStringList{"Mount", "Agent", "Lumenfall"};
    QTest::newRow("Hollowmere and Pellucid bring the mount services back")
        << false << QStringList{"-Mount", "+Hollowmere", "+Pellucid"} << QStringList{"Lumenfall"}
        << QStringList{"Lumenfall", "Diagnostic"} << QStringList{"Pellucid"};
    QTest::newRow("unchecked twice, listed once") << false << QStringList{"-Console", "+Console", "-Console"}
                                                 << QStringList{"Console"} << QStringList{"Console", "Diagnostic"}
                                                 << QStringList{"Console"};
    QTest::newRow("the diagnostic tool") << false << QStringList{"+Diagnostic"} << QStringList{} << QStringList{}
                                         << QStringList{"Diagnostic"};
    QTest::newRow("Windows 2000: Agent off takes only the snapshot driver")
        << true << QStringList{"-Agent"} << QStringList{"Agent", "Snapshot"}
        << QStringList{"Agent", "Snapshot", "Diagnostic"} << QStringList{"Snapshot", "Agent"};
    QTest::newRow("Windows 2000: Mount off takes only Hollowmere")
        << true << QStringList{"-Mount"} << QStringList{"Mount", "Hollowmere"}
        << QStringList{"Mount", "Hollowmere", "Diagnostic"} << QStringList{"Hollowmere", "Mount"};
}

void FeaturesPageTest::rules()
{
    QFETCH(bool, windows2000);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, omitList);
    QFETCH(QStringList, unchecked);
    QFETCH(QStringList, lastClickChanged);
    testWindows2000 = windows2000;
    ModePage::applyInstallString(plainLine);
    FeaturesPage page;
    page.initializePage();

    for (int i = 0; i < clicks.size() - 1; ++i)
        click(page, clicks[i]);
    QSignalSpy changes(treeOf(page), &QTreeWidget::itemChanged);
    click(page, clicks.last());

    QVERIFY(page.validatePage());
    QCOMPARE(WizardState::omitList, omitList);
    QCOMPARE(uncheckedKeys(page), unchecked);
    QCOMPARE(WizardState::diagnosticsSelected, !unchecked.contains("Diagnostic"));
    QStringList changed;
    for (const QList<QVariant> &change : changes)
        changed << keyOf(change.at(0).value<QTreeWidgetItem *>());
    QCOMPARE(changed, lastClickChanged);
}

void FeaturesPageTest::nextPage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("next");

    const QString withDiagnostics = R"('Setup.exe' 'Install' 'add=Diagnostics' 'LANG=en' 'TARGET=C:\X' )";
    QTest::newRow("not chosen") << plainLine << QStringList{} << int(UninstallWizard::InstallPageId);
    QTest::newRow("newly chosen") << plainLine << QStringList{"+Diagnostic"} << int(UninstallWizard::MWDiagEULAPageId);
    QTest::newRow("chosen and dropped again") << plainLine << QStringList{"+Diagnostic", "-Diagnostic"}
                                              << int(UninstallWizard::InstallPageId);
    QTest::newRow("installed before") << withDiagnostics << QStringList{} << int(UninstallWizard::InstallPageId);
    QTest::newRow("installed before, unchecked and checked again")
        << withDiagnostics << QStringList{"-Diagnostic", "+Diagnostic"} << int(UninstallWizard::InstallPageId);
    QTest::newRow("only a whole element counts")
        << R"('Setup.exe' 'Install' 'ADD=DIAGNOSTICS2' 'TARGET=C:\X' )" << QStringList{}
        << int(UninstallWizard::MWDiagEULAPageId);
}

void FeaturesPageTest::nextPage()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, clicks);
    QFETCH(int, next);
    ModePage::applyInstallString(stored);
    FeaturesPage page;
    page.initializePage();
    for (const QString &change : clicks)
        click(page, change);
    QCOMPARE(page.nextId(), next);
}

void FeaturesPageTest::itemTextsFollowTheLanguage()
{
    ModePage::applyInstallString(plainLine);
    FeaturesPage page;
    page.initializePage();
    click(page, "-Console");

    Application::instance()->setLanguage("de_DE");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(page.title(), QCoreApplication::translate("FeaturesPage", "Select Features"));
    QVERIFY(page.title() != "Select Features");
    const QStringList english{"Management Console", "Backup Agent", "SnapShot Driver", "Mount Services",
                              "Pellucid", "Hollowmere", "Lumenfall", "MWDiagnostic Tool"};
    const QList<QTreeWidgetItem *> items = itemsOf(page);
    QCOMPARE(items.size(), english.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->text(0), QCoreApplication::translate("FeaturesPage", qPrintable(english[i])));
    QVERIFY(itemOf(page, "Diagnostic")->text(0) != "MWDiagnostic Tool");
    // The new texts changed no state: the unchecked console is omitted once.
    QVERIFY(page.validatePage());
    QCOMPARE(WizardState::omitList, QStringList{"Console"});
}

WIZARD_TEST_MAIN(FeaturesPageTest)

#include "FeaturesPageTest.moc"
