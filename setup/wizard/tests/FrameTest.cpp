// The wizard window: its pages and paths, its buttons, and its texts in another language.
#include "PressForward.h"
#include "FakeEngine.h"
#include "UninstallWizard.h"
#include "WizardState.h"
#include "WizardTest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using Id = UninstallWizard::PageId;

namespace {

void choose(UninstallWizard &wizard, const QString &operation)
{
    auto *button = wizard.page(Id::ModePageId)->findChild<QRadioButton *>(operation.toLower() + "Button");
    QVERIFY(button);
    button->click();
    QVERIFY(button->isChecked());
}

struct ButtonTexts {
    QString title, next, back, cancel, finish;
};

void compareTexts(const UninstallWizard &wizard, const ButtonTexts &expected)
{
    QCOMPARE(wizard.windowTitle(), expected.title);
    QCOMPARE(wizard.buttonText(QWizard::NextButton), expected.next);
    QCOMPARE(wizard.buttonText(QWizard::BackButton), expected.back);
    QCOMPARE(wizard.buttonText(QWizard::CancelButton), expected.cancel);
    QCOMPARE(wizard.buttonText(QWizard::FinishButton), expected.finish);
    QCOMPARE(wizard.button(QWizard::NextButton)->text(), expected.next);
}

const ButtonTexts english{"Ombrevaltine Maintenance Wizard", "&Next", "&Back", "&Cancel", "&Finish"};

}  // namespace

class FrameTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetFakeEngine();
        resetWizardState();
    }
    void settings();
    void opensOnModeWithUninstall();
    void paths_data();
    void paths();
    void backFromSummary_data();
    void backFromSummary();
    void commitButtonReadsNext();
    void textsFollowTheStoredLanguage_data();
    void textsFollowTheStoredLanguage();
    void everyPageKeepsTheWindowsSize_data();
    void everyPageKeepsTheWindowsSize();
};

void FrameTest::settings()
{
    UninstallWizard wizard;
    QCOMPARE(wizard.pageIds(), (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(wizard.startId(), 0);
    QCOMPARE(wizard.wizardStyle(), QWizard::ModernStyle);
    QVERIFY(wizard.testOption(QWizard::DisabledBackButtonOnLastPage));
    QVERIFY(!(wizard.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(wizard.pixmap(QWizard::LogoPixmap).size(), QSize(150, 70));
    QVERIFY(wizard.pixmap(QWizard::WatermarkPixmap).isNull());
    QVERIFY(wizard.pixmap(QWizard::BannerPixmap).isNull());
    QVERIFY(!wizard.windowIcon().isNull());
    QVERIFY(wizard.page(Id::InstallPageId)->isCommitPage());
    compareTexts(wizard, english);
}

void FrameTest::opensOnModeWithUninstall()
{
    testStoredLine = R"('Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=en' 'TARGET=C:\X' )";
    UninstallWizard wizard;
    wizard.show();
    QCOMPARE(wizard.currentId(), int(Id::ModePageId));
    QVERIFY(wizard.page(Id::ModePageId)->findChild<QRadioButton *>("uninstallButton")->isChecked());
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    // Showing the wizard read the installed state.
    QCOMPARE(WizardState::installArgs.size(), 5);
    QCOMPARE(WizardState::omitList, QStringList{"CONSOLE"});
}

void FrameTest::paths_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("chooseDiagnostics");  // checked on the features page
    QTest::addColumn<QList<int>>("path");

    const QString plain = R"('Setup.exe' 'Install' 'LANG=en' 'TARGET=C:\X' )";
    const QString withDiagnostics = R"('Setup.exe' 'Install' 'add=Diagnostics' 'LANG=en' 'TARGET=C:\X' )";
    QTest::newRow("Uninstall, the default") << plain << "" << false << QList<int>{0, 3, 4, 5};
    QTest::newRow("Repair") << plain << "Repair" << false << QList<int>{0, 3, 4, 5};
    QTest::newRow("Modify") << plain << "Modify" << false << QList<int>{0, 1, 3, 4, 5};
    QTest::newRow("Modify, diagnostic tool newly chosen") << plain << "Modify" << true
                                                          << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("Modify, diagnostic tool installed before") << withDiagnostics << "Modify" << false
                                                              << QList<int>{0, 1, 3, 4, 5};
    QTest::newRow("Modify, diagnostic tool kept") << withDiagnostics << "Modify" << true
                                                  << QList<int>{0, 1, 3, 4, 5};
    QTest::newRow("Repair with the diagnostic tool") << withDiagnostics << "Repair" << false
                                                     << QList<int>{0, 3, 4, 5};
}

void FrameTest::paths()
{
    QFETCH(QString, stored);
    QFETCH(QString, operation);
    QFETCH(bool, chooseDiagnostics);
    QFETCH(QList<int>, path);

    testStoredLine = stored;
    UninstallWizard wizard;
    wizard.show();
    if (!operation.isEmpty())
        choose(wizard, operation);

    QList<int> walked{wizard.currentId()};
    while (walked.size() < 8) {
        const int id = wizard.currentId();
        if (id == Id::FeaturesPageId && chooseDiagnostics)
            QVERIFY(setFeature(wizard, "Diagnostic", true));
        if (id == Id::MWDiagEULAPageId)
            wizard.currentPage()->findChild<QRadioButton *>("acceptButton")->click();
        if (id == Id::ProgressPageId) {
            // The page moves on by itself once the engine has finished.
            QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
            QVERIFY(!wizard.button(QWizard::CancelButton)->isEnabled());
            QTRY_VERIFY(wizard.currentId() != Id::ProgressPageId);
        } else if (!pressForward(wizard)) {
            break;
        }
        walked << wizard.currentId();
    }
    QCOMPARE(walked, path);
    QCOMPARE(WizardState::operation, operation.isEmpty() ? QString("Uninstall") : operation);

    // The last page: Finish is the only button that works.
    QVERIFY(wizard.button(QWizard::FinishButton)->isVisible());
    QVERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
    QVERIFY(!wizard.button(QWizard::NextButton)->isVisible());
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    QVERIFY(!wizard.button(QWizard::CancelButton)->isEnabled());
}

void FrameTest::backFromSummary_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("chooseDiagnostics");
    QTest::addColumn<int>("previous");
    QTest::newRow("Uninstall") << "Uninstall" << false << int(Id::ModePageId);
    QTest::newRow("Repair") << "Repair" << false << int(Id::ModePageId);
    QTest::newRow("Modify") << "Modify" << false << int(Id::FeaturesPageId);
    QTest::newRow("Modify with the licence") << "Modify" << true << int(Id::MWDiagEULAPageId);
}

void FrameTest::backFromSummary()
{
    QFETCH(QString, operation);
    QFETCH(bool, chooseDiagnostics);
    QFETCH(int, previous);

    UninstallWizard wizard;
    wizard.show();
    choose(wizard, operation);
    while (wizard.currentId() != Id::InstallPageId) {
        if (wizard.currentId() == Id::FeaturesPageId && chooseDiagnostics)
            QVERIFY(setFeature(wizard, "Diagnostic", true));
        if (wizard.currentId() == Id::MWDiagEULAPageId)
            wizard.currentPage()->findChild<QRadioButton *>("acceptButton")->click();
        QVERIFY(pressForward(wizard));
    }
    QVERIFY(wizard.button(QWizard::BackButton)->isEnabled());
    QTest::mouseClick(wizard.button(QWizard::BackButton), Qt::LeftButton);
    QCOMPARE(wizard.currentId(), previous);
}

void FrameTest::commitButtonReadsNext()
{
    UninstallWizard wizard;
    wizard.show();
    QVERIFY(pressForward(wizard));
    QCOMPARE(wizard.currentId(), int(Id::InstallPageId));
    QAbstractButton *commit = wizard.button(QWizard::CommitButton);
    QVERIFY(commit->isVisible());
    QVERIFY(!wizard.button(QWizard::NextButton)->isVisible());
    QCOMPARE(commit->text(), QString("&Next"));

    // Once committed there is no way back.
    QVERIFY(pressForward(wizard));
    QCOMPARE(wizard.currentId(), int(Id::ProgressPageId));
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
}

void FrameTest::textsFollowTheStoredLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("texts");  // title, next, back, cancel, finish, mode prompt
    QTest::newRow("de") << "de"
                        << QStringList{"Ombrevaltine Wartungsassistent", "&Weiter", "&Zurück", "&Abbrechen",
                                       "&Fertig stellen", "<b>Wählen Sie den gewünschten Wartungsvorgang aus:</b>"};
    QTest::newRow("ja") << "ja"
                        << QStringList{"Ombrevaltine メンテナンス ウィザード", "次へ(&N)", "戻る(&B)",
                                       "キャンセル(&C)", "完了(&F)",
                                       "<b>実行するメンテナンス操作を選択してください:</b>"};
}

void FrameTest::textsFollowTheStoredLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, texts);

    testStoredLine = QString(R"('Setup.exe' 'Install' 'LANG=%1' 'TARGET=C:\X' )").arg(lang);
    UninstallWizard wizard;
    wizard.show();
    // The language changes reach the windows through the event loop, before the user can act.
    compareTexts(wizard, english);
    QCoreApplication::processEvents();
    compareTexts(wizard, {texts[0], texts[1], texts[2], texts[3], texts[4]});
    QLabel *prompt = nullptr;
    for (QLabel *label : wizard.page(Id::ModePageId)->findChildren<QLabel *>()) {
        if (label->pixmap().isNull())
            prompt = label;
    }
    QVERIFY(prompt);
    QCOMPARE(prompt->text(), texts[5]);

    QVERIFY(pressForward(wizard));
    QCOMPARE(wizard.currentId(), int(Id::InstallPageId));
    QCOMPARE(wizard.button(QWizard::CommitButton)->text(), texts[1]);

    // Back to English while the window is open.
    Application::instance()->setLanguage("en_US");
    QCoreApplication::processEvents();
    compareTexts(wizard, english);
    QCOMPARE(wizard.page(Id::InstallPageId)->title(), QString("Ready to perform changes"));
}

void FrameTest::everyPageKeepsTheWindowsSize_data()
{
    QTest::addColumn<QString>("lang");
    // The LANG values that an installation stores.
    for (const char *lang : {"en", "de", "es", "fr", "it", "pt-PT", "tr", "ja", "ko", "zh-CN", "zh-TW"})
        QTest::newRow(lang) << lang;
}

void FrameTest::everyPageKeepsTheWindowsSize()
{
    QFETCH(QString, lang);

    // Every page, the conclusion with its longest text: the new install failed, the stored one was put back.
    testStoredLine = QString(R"('Setup.exe' 'Install' 'LANG=%1' 'TARGET=C:\Program Files\Ombrevaltine\Marlowen' )").arg(lang);
    setEngineResults({0, 86, 0});
    UninstallWizard wizard;
    wizard.show();
    QCoreApplication::processEvents();  // the stored language reaches the window
    const QSize first = wizard.size();
    choose(wizard, "Modify");
    QList<int> walked;
    for (;;) {
        const int id = wizard.currentId();
        walked << id;
        QCoreApplication::processEvents();
        QVERIFY2(wizard.size() == first, qPrintable(QString("page %1: %2x%3, the first page %4x%5")
                                                        .arg(id).arg(wizard.width()).arg(wizard.height())
                                                        .arg(first.width()).arg(first.height())));
        if (id == Id::FeaturesPageId)
            QVERIFY(setFeature(wizard, "Diagnostic", true));
        if (id == Id::MWDiagEULAPageId)
            wizard.currentPage()->findChild<QRadioButton *>("acceptButton")->click();
        // The progress page is looked at while the engine runs.
        holdEngine(id == Id::InstallPageId);
        if (id == Id::ProgressPageId)
            QTRY_VERIFY(wizard.currentId() != Id::ProgressPageId);
        else if (id == Id::ConclusionPageId || walked.size() > 6 || !pressForward(wizard))
            break;
    }
    QCOMPARE(walked, (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(wizard.page(Id::ConclusionPageId)->findChild<QLabel *>("heading")->text(),
             QCoreApplication::translate("ConclusionPage", "<b>Operation Failed</b>"));
}

WIZARD_TEST_MAIN(FrameTest)

#include "FrameTest.moc"
