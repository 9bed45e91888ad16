// The mode page's reading of the argument line stored at installation.
#include "ModePage.h"
#include "FakeEngine.h"
#include "WizardState.h"
#include "WizardTest.h"

#include <QTest>

class ModePageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetFakeEngine();
        resetWizardState();
    }
    void storedLine_data();
    void storedLine();
};

void ModePageTest::storedLine_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("installArgs");
    QTest::addColumn<QStringList>("omitList");
    QTest::addColumn<bool>("diagnostics");
    QTest::addColumn<QString>("language");  // the catalogue in use afterwards; empty for none

    QTest::newRow("five elements")
        << R"('C:\Setup.exe' 'Install' 'OMIT=Console' 'LANG=fr' 'TARGET=C:\X' )"
        << QStringList{R"(C:\Setup.exe)", "Install", "OMIT=Console", "LANG=fr", R"(TARGET=C:\X)"}
        << QStringList{"CONSOLE"} << false << "fr_FR";
    QTest::newRow("OMIT=UNINSTALLER left out, OMIT=DOCS kept")
        << R"('Setup.exe' 'Install' 'OMIT=UNINSTALLER' 'OMIT=DOCS' 'omit=agent' 'LANG=de' 'TARGET=C:\Tools' )"
        << QStringList{"Setup.exe", "Install", "OMIT=UNINSTALLER", "OMIT=DOCS", "omit=agent", "LANG=de",
                       R"(TARGET=C:\Tools)"}
        << QStringList{"DOCS", "AGENT"} << false << "de_DE";
    QTest::newRow("lang inside the target folder")
        << R"('Setup.exe' 'Install' 'LANG=de' 'TARGET=D:\Slang Tools' )"
        << QStringList{"Setup.exe", "Install", "LANG=de", R"(TARGET=D:\Slang Tools)"}
        << QStringList{} << false << "";
    // Without the stored form nothing of the line is taken: cutting it blindly would change its last
    // element.
    QTest::newRow("missing value") << "" << QStringList{} << QStringList{} << false << "";
    QTest::newRow("damaged: without the final apostrophe and blank")
        << R"('Setup.exe' 'Install' 'OMIT=AGENT' 'LANG=de' 'TARGET=C:\Marlowen)" << QStringList{} << QStringList{}
        << false << "";
    QTest::newRow("damaged: without the first apostrophe")
        << R"(Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\X' )" << QStringList{} << QStringList{} << false << "";
    QTest::newRow("damaged: only the final blank") << "' " << QStringList{} << QStringList{} << false << "";
    QTest::newRow("diagnostics in any case")
        << R"('Setup.exe' 'Install' 'ADD=diagnostics' 'LANG=ja' 'TARGET=C:\M' )"
        << QStringList{"Setup.exe", "Install", "ADD=diagnostics", "LANG=ja", R"(TARGET=C:\M)"}
        << QStringList{} << true << "ja_JP";
    QTest::newRow("the last LANG wins")
        << R"('Setup.exe' 'Install' 'LANG=de' 'LANG=zh-TW' 'TARGET=C:\M' )"
        << QStringList{"Setup.exe", "Install", "LANG=de", "LANG=zh-TW", R"(TARGET=C:\M)"}
        << QStringList{} << false << "zh_TW";
    QTest::newRow("LANG in the usage text's form")
        << R"('Setup.exe' 'Install' 'LANG=ja-jp' 'TARGET=C:\M' )"
        << QStringList{"Setup.exe", "Install", "LANG=ja-jp", R"(TARGET=C:\M)"}
        << QStringList{} << false << "";
    QTest::newRow("empty element kept")
        << R"('Setup.exe' '' 'Install' )"
        << QStringList{"Setup.exe", "", "Install"} << QStringList{} << false << "";
}

void ModePageTest::storedLine()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, installArgs);
    QFETCH(QStringList, omitList);
    QFETCH(bool, diagnostics);
    QFETCH(QString, language);

    ModePage::applyInstallString(stored);

    QCOMPARE(WizardState::installArgs, installArgs);
    QCOMPARE(WizardState::storedLineRead, !installArgs.isEmpty());
    QCOMPARE(WizardState::omitList, omitList);
    QCOMPARE(WizardState::diagnosticsSelected, diagnostics);
    const Application *app = Application::instance();
    QCOMPARE(app->currentTranslator(), language.isEmpty() ? nullptr : app->translations().value(language));
    QVERIFY(WizardState::operation.isEmpty());
}

WIZARD_TEST_MAIN(ModePageTest)

#include "ModePageTest.moc"
