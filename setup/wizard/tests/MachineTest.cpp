// The stored argument line as the Uninstall program reads it: through the engine, from the registry
// of a simulated 64-bit machine, as a 32-bit program (the 32-bit registry view).
#include "EngineCalls.h"
#include "UninstallWizard.h"
#include "WizardState.h"
#include "WizardTest.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString uninstallKey = R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Marlowen)";

}  // namespace

class MachineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void readsTheStoredLine_data();
    void readsTheStoredLine();
    void wizardOpensInTheStoredLanguage();

private:
    // Runs the machine tool, winhost VERB DIR ARGS..., and tells whether it succeeded; a failure is
    // reported unless it may be expected.
    bool winhost(const QString &verb, const QStringList &args = {}, bool mayFail = false);

    QTemporaryDir machine;
};

bool MachineTest::winhost(const QString &verb, const QStringList &args, bool mayFail)
{
    QProcess tool;
    tool.start(QStringLiteral(WINHOST_TOOL), QStringList{verb, machine.path()} + args);
    const bool ok = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!ok && !mayFail)
        qWarning("winhost %s: %s", qPrintable(verb), tool.readAllStandardError().constData());
    return ok;
}

void MachineTest::initTestCase()
{
    QVERIFY(machine.isValid());
    QVERIFY(winhost("create"));
    // This process joins the machine as a 32-bit program; the first registry call reads the variables.
    qputenv("WINHOST_ROOT", machine.path().toLocal8Bit());
    qunsetenv("WINHOST_64BIT");
}

void MachineTest::init()
{
    resetWizardState();
    // Both views start without the product's uninstall key.
    winhost("reg", {"delete", uninstallKey}, true);
    winhost("reg", {"delete", uninstallKey, "--32"}, true);
}

void MachineTest::readsTheStoredLine_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("view");  // "--32", "--64" or none: where the value is stored
    QTest::addColumn<QString>("read");

    const QString line = R"('C:\Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\Tools' )";
    const QString longest = "'" + QString(1020, 'x') + "' ";  // 1023 characters
    QTest::newRow("32-bit view") << line << "--32" << line;
    QTest::newRow("64-bit view only") << line << "--64" << "";
    QTest::newRow("no uninstall key") << line << "" << "";
    QTest::newRow("1023 characters") << longest << "--32" << longest;
    QTest::newRow("1024 characters") << longest + "y" << "--32" << "";
}

void MachineTest::readsTheStoredLine()
{
    QFETCH(QString, value);
    QFETCH(QString, view);
    QFETCH(QString, read);

    if (!view.isEmpty()) {
        QStringList args{"set", uninstallKey, "InstallString", "REG_SZ", value};
        if (view == "--32")
            args << "--32";
        QVERIFY(winhost("reg", args));
    }
    QCOMPARE(readInstallString(), read);
}

void MachineTest::wizardOpensInTheStoredLanguage()
{
    QVERIFY(winhost("reg", {"set", uninstallKey, "InstallString", "REG_SZ",
                            R"('C:\Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\Tools' )", "--32"}));
    UninstallWizard wizard;
    wizard.show();
    QCoreApplication::processEvents();
    QCOMPARE(WizardState::installArgs,
             (QStringList{R"(C:\Setup.exe)", "Install", "OMIT=CONSOLE", "LANG=de", R"(TARGET=C:\Tools)"}));
    QCOMPARE(WizardState::omitList, QStringList{"CONSOLE"});
    QCOMPARE(wizard.windowTitle(), QString("Ombrevaltine Wartungsassistent"));
}

WIZARD_TEST_MAIN(MachineTest)

#include "MachineTest.moc"
