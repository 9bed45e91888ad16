// The real Uninstall program over simulated machines, driven as a user drives it: the robot plugin
// (robot/WizardRobot.cpp) clicks the wizard's buttons, and the test then looks at the machine: its
// registry, files and journal, the commands the engine ran and what the program printed.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <unistd.h>

namespace {

const QString uninstallKey = R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Marlowen)";
// The robot's program folder: the Uninstall program beside generic/, where Qt finds the robot plugin.
const QString robotFolder = QStringLiteral(ROBOT_FOLDER);

struct Outcome {
    int exitCode = -1;
    QString out, err;     // the program's standard output and error
    QStringList pages;    // the transcript's page lines, "page N ..."
    QStringList transcript;
};

// A simulated machine in a folder of its own, and the tool that works on it.
class Machine
{
public:
    Machine(const QString &version, const QString &arch, bool shutdownPrivilege)
    {
        QStringList args{"create", path(), "--version", version, "--arch", arch};
        if (!shutdownPrivilege)
            args << "--no-shutdown-privilege";
        created = tool(args);
    }
    bool isValid() const { return folder.isValid() && created; }
    QString path() const { return folder.filePath("machine"); }
    QString host(const QString &relative) const { return folder.filePath(relative); }

    // winhost VERB ARGS (the machine's folder comes second, as the tool wants it).
    bool tool(const QStringList &args, QString *out = nullptr, QString *err = nullptr) const
    {
        QProcess process;
        process.start(QStringLiteral(WINHOST_TOOL), args);
        const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
        if (out)
            *out = QString::fromUtf8(process.readAllStandardOutput());
        const QString error = QString::fromUtf8(process.readAllStandardError());
        if (err)
            *err = error;
        else if (!ok)
            qWarning("winhost %s: %s", qPrintable(args.join(' ')), qPrintable(error));
        return ok;
    }
    bool reg(const QStringList &args) const { return tool(QStringList{"reg", path()} + args); }

    // From now on the programs run in the machine may read the host file or folder `hostPath` but not
    // change it, as for a user whom its owner does not let write: it loses its write permission, and
    // the programs run without root's power to override file permissions. False when that cannot be
    // had on this host.
    bool denyWrites(const QString &hostPath)
    {
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const QFileDevice::Permissions enterable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        if (!QFile::setPermissions(hostPath, QFileInfo(hostPath).isDir() ? readable | enterable : readable))
            return false;
        if (::geteuid() == 0)
            launcher = {"setpriv", "--inh-caps=-dac_override,-dac_read_search",
                        "--bounding-set=-dac_override,-dac_read_search", "--"};
        QProcess probe;
        start(probe, "/bin/sh", {"-c", "test -w \"$1\"", "sh", hostPath});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 1;
    }

    // A value of the 32-bit view (the Uninstall program's), empty when missing.
    QString value32(const QString &key, const QString &name) const
    {
        QString out, err;
        if (!tool({"reg", path(), "query", key, "--32"}, &out, &err))
            return {};
        const QRegularExpression line("^    " + QRegularExpression::escape(name) + "    REG_\\w+    (.*)$",
                                      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        return line.match(out).captured(1);
    }

    QString journal() const
    {
        QString out;
        tool({"journal", path()}, &out);
        return out;
    }

    // Everything a change to the machine would show in: the registry, every file with its contents'
    // hash, and the journal.
    QString state() const
    {
        QString text;
        tool({"reg", path(), "export"}, &text);
        QDirIterator files(folder.filePath("machine/drives"), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
        QStringList listing;
        while (files.hasNext()) {
            const QString file = files.next();
            QFile content(file);
            const QByteArray hash = content.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha1).toHex()
                : QByteArray("folder");
            listing << file.mid(folder.path().size()) + ' ' + hash;
        }
        listing.sort();
        return text + listing.join('\n') + '\n' + journal();
    }

    // Every command line that the machine's command processor receives is written to commands.log (a host
    // file beside the machine), so that the engine's runs can be followed even where the engine deletes
    // its own log; each then runs as before.
    bool recordCommands() const
    {
        for (const char *folderName : {"Windows/System32", "Windows/SysWOW64", "WINNT/System32"}) {
            const QString cmd = folder.filePath(QString("machine/drives/c/%1/cmd.exe").arg(folderName));
            if (!QFile::exists(cmd))
                continue;
            const QString real = cmd.chopped(4) + "-recorded.exe";
            if (!QFile::rename(cmd, real))
                return false;
            QFile wrapper(cmd);
            if (!wrapper.open(QIODevice::WriteOnly))
                return false;
            wrapper.write(QString("#!/bin/sh\nprintf '%s\\n' \"$WINHOST_CMDLINE\" >> '%1'\nexec '%2' \"$@\"\n")
                              .arg(commandsLog(), real)
                              .toUtf8());
            wrapper.setPermissions(wrapper.permissions() | QFileDevice::ExeOwner);
        }
        return true;
    }
    QString commandsLog() const { return folder.filePath("commands.log"); }
    QStringList commands() const
    {
        QFile log(commandsLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The Uninstall program inside the machine, driven by the robot with these steps; by default on Qt's
    // offscreen platform, which winhost run passes on like a display.
    Outcome runWizard(const QStringList &steps, QProcessEnvironment environment = {}) const
    {
        if (environment.isEmpty()) {
            environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        }
        Outcome outcome;
        const QString script = folder.filePath("robot.txt");
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly) || file.write(steps.join('\n').toUtf8() + '\n') < 0)
            return outcome;
        file.close();
        QProcess process;
        process.setProcessEnvironment(environment);
        start(process, QStringLiteral(WINHOST_TOOL),
              {"run", path(), "--", robotFolder + "/Uninstall", "-plugin", "WizardRobot:" + script});
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        } else if (process.exitStatus() == QProcess::NormalExit) {
            outcome.exitCode = process.exitCode();
        }
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        QFile transcript(script + ".out");
        if (transcript.open(QIODevice::ReadOnly))
            outcome.transcript = QString::fromUtf8(transcript.readAll()).split('\n', Qt::SkipEmptyParts);
        for (const QString &line : std::as_const(outcome.transcript)) {
            if (line.startsWith("page "))
                outcome.pages << line;
        }
        return outcome;
    }

private:
    // PROGRAM ARGS, started as the machine's programs are: through the launcher, when there is one.
    void start(QProcess &process, const QString &program, const QStringList &args) const
    {
        if (launcher.isEmpty())
            process.start(program, args);
        else
            process.start(launcher.first(), launcher.mid(1) + QStringList{program} + args);
    }

    QTemporaryDir folder;
    bool created = false;
    QStringList launcher;  // the program and arguments that the machine's programs are started by
};

// How a case's machine holds the product before the wizard runs.
enum class Preparation {
    Nothing,     // no product
    StoredLine,  // only the uninstall entry with the case's InstallString, as the install leaves it
    Installed,   // an installation by Setup.exe Install (the engine) with the case's arguments
};

struct Case {
    const char *name;
    const char *version;
    const char *arch;
    Preparation preparation;
    QString stored;  // the InstallString, or the install's arguments
    QStringList steps;
    QStringList pages;  // the page lines of the transcript, in order, without the button states
    std::function<void(const Machine &, const Outcome &, const QString &before)> check;
    bool shutdownPrivilege = true;
    std::function<void(const Machine &)> afterInstall = {};  // what the user did to the installation since
    // A host file or folder of the machine that the wizard may read but not change.
    std::function<QString(const Machine &)> readOnly = {};
};

const QString storedRepair = R"('C:\Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\Marlowen' 'POWER=reboot' )";
const QStringList finishLater{"wait-page 5", "later", "finish"};
const QStringList finishRestart{"wait-page 5", "finish"};
// The restart chosen by hand: over a stored line alone the engine's runs fail, and the page then leaves
// the restart unchosen.
const QStringList finishChosenRestart{"wait-page 5", "restart", "finish"};
// Finish with the choice the last page made, after writing down what the page says.
const QStringList finishReading{"wait-page 5", "text heading", "text message", "finish"};

// The engine logs the elements of every Install run as one line, through the command processor: each
// element in apostrophes and followed by a blank, the redirection right after it. The line's place
// among the commands, or -1.
qsizetype installLineAt(const Machine &machine, const QString &elements)
{
    const QStringList commands = machine.commands();
    const QRegularExpression logged("^cmd\\.exe /q /c echo " + QRegularExpression::escape(elements)
                                    + ">> \"[^\"]*\\\\OmbrevaltineSetup\\\\installLog\\.txt\"$");
    const qsizetype at = commands.indexOf(logged);
    if (at < 0)
        qWarning("the engine ran:\n%s", qPrintable(commands.join('\n')));
    return at;
}

void checkNoRestart(const Machine &machine)
{
    QVERIFY2(!machine.journal().contains("\tshutdown\t"), qPrintable(machine.journal()));
}

QString targetDir(const Machine &machine)
{
    return machine.value32(uninstallKey, "TargetDir");
}

// A Windows folder of the machine as a host path.
QString hostPath(const Machine &machine, const QString &windowsPath)
{
    QString relative = windowsPath;
    relative.replace('\\', '/');
    return machine.host("machine/drives/" + relative.left(1).toLower() + relative.mid(2));
}

// The transcript's lines that begin with `prefix`.
QStringList linesOf(const Outcome &outcome, const QString &prefix)
{
    return outcome.transcript.filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
}

void checkProductKept(const Machine &machine, const QString &before)
{
    QVERIFY(!machine.value32(uninstallKey, "InstallString").isEmpty());
    QVERIFY(machine.reg({"query", R"(HKLM\SYSTEM\CurrentControlSet\Services\MarlowenSvc)"}));
    QCOMPARE(machine.state(), before);
    QVERIFY(machine.commands().isEmpty());
}

// The uninstall entry's line made as long as `length` by an element that the engine does not read.
void padStoredLine(const Machine &machine, int length)
{
    const QString stored = machine.value32(uninstallKey, "InstallString");
    const QString padded = stored + "'COMMENT=" + QString(length - int(stored.size()) - 11, 'x') + "' ";
    QCOMPARE(padded.size(), length);
    QVERIFY(machine.reg({"set", uninstallKey, "InstallString", "REG_SZ", padded, "--32"}));
}

// As an earlier repair or modification leaves the line.
void storeAsRepaired(const Machine &machine)
{
    const QString stored = machine.value32(uninstallKey, "InstallString");
    QVERIFY(machine.reg({"set", uninstallKey, "InstallString", "REG_SZ", stored + "'OMIT=UNINSTALLER' ", "--32"}));
}

// The window's size on every page, and again after Back, in the installation's language `lang`.
Case sizeCase(const char *lang, const char *name)
{
    return {name, "6.1", "x64", Preparation::StoredLine,
            QString(R"('C:\Setup.exe' 'Install' 'LANG=%1' 'TARGET=C:\Marlowen' )").arg(QLatin1String(lang)),
            {"size", "choose Modify", "next", "size", "check Diagnostic", "next", "size", "accept", "next", "size", "back",
             "size", "back", "size", "next", "accept", "next", "next", "wait-page 5", "size", "later", "finish"},
            {"page 0", "page 1", "page 2", "page 3", "page 2", "page 1", "page 2", "page 3", "page 4", "page 5"},
            [](const Machine &, const Outcome &outcome, const QString &) {
                const QStringList sizes = linesOf(outcome, "size ");
                QCOMPARE(sizes.size(), 7);
                QCOMPARE(sizes.filter(sizes.first()).size(), sizes.size());
            }};
}

const QList<Case> &cases()
{
    static const QList<Case> table{
        {"Cancel on the summary page leaves the machine unchanged", "6.1", "x64", Preparation::StoredLine,
         storedRepair, {"choose Modify", "next", "uncheck Console", "next", "cancel"},
         {"page 0", "page 1", "page 3"},
         [](const Machine &machine, const Outcome &, const QString &before) {
             QCOMPARE(machine.state(), before);
             QVERIFY(machine.commands().isEmpty());
         }},
        {"Closing the window on the first page", "6.1", "x64", Preparation::StoredLine, storedRepair, {"close"},
         {"page 0"},
         [](const Machine &machine, const Outcome &, const QString &before) {
             QCOMPARE(machine.state(), before);
         }},
        {"Repair hands the stored arguments to the engine", "6.1", "x64", Preparation::StoredLine, storedRepair,
         QStringList{"choose Repair", "next", "next"} + finishLater, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY(installLineAt(machine, R"('C:\Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\Marlowen' )"
                                            R"('OMIT=UNINSTALLER' )") >= 0);
             checkNoRestart(machine);
         }},
        {"Modify removes first, then installs the new choice", "6.1", "x64", Preparation::StoredLine, storedRepair,
         QStringList{"choose Modify", "next", "check Console", "uncheck Agent", "next", "next"} + finishLater,
         {"page 0", "page 1", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             const qsizetype logged = installLineAt(machine, R"('C:\Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\Marlowen' )"
                                                            R"('OMIT=Agent' 'OMIT=Snapshot' 'OMIT=Lumenfall' 'OMIT=UNINSTALLER' )");
             QVERIFY(logged >= 0);
             // The removal's run came first: it removed its work folder before the install logged.
             const qsizetype removed = machine.commands().indexOf(QRegularExpression("^cmd\\.exe /q /c rd /s /q .*"));
             QVERIFY(removed >= 0 && removed < logged);
         }},
        {"Windows 2000: Repair leaves out Pellucid and Lumenfall", "5.0", "x86", Preparation::StoredLine,
         storedRepair, QStringList{"choose Repair", "next", "next"} + finishLater,
         {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY(installLineAt(machine, R"('C:\Setup.exe' 'Install' 'OMIT=CONSOLE' 'LANG=de' 'TARGET=C:\Marlowen' )"
                                            R"('OMIT=UNINSTALLER' 'OMIT=PELLUCID' 'OMIT=LUMENFALL' )") >= 0);
         }},
        {"Finish with the restart chosen asks Windows for a restart", "6.1", "x64", Preparation::StoredLine,
         storedRepair, QStringList{"next", "next"} + finishChosenRestart, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY2(machine.journal().contains("\tshutdown\trestart=yes force=no timeout=0\n"),
                      qPrintable(machine.journal()));
         }},
        {"A refused restart is reported and the wizard still closes", "6.1", "x64", Preparation::StoredLine,
         storedRepair, QStringList{"next", "next"} + finishChosenRestart, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &outcome, const QString &) {
             QVERIFY2(outcome.err.contains("\r\n(75)0 == GetLastError():  Not all privileges or groups referenced "
                                           "are assigned to the caller.\r\n"),
                      qPrintable(outcome.err));
             QVERIFY2(outcome.err.contains("\r\n(35)0 == (Enable_SE_SHUTDOWN_NAME()):  -1\r\n"),
                      qPrintable(outcome.err));
             checkNoRestart(machine);
         },
         false},
        {"Closing the window on the last page never restarts", "6.1", "x64", Preparation::StoredLine, storedRepair,
         {"next", "next", "wait-page 5", "close"}, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) { checkNoRestart(machine); }},

        // Over real installations.
        {"Uninstall removes the product; the restart shows in the journal", "6.1", "x64", Preparation::Installed,
         "LANG=en", QStringList{"next", "next"} + finishRestart, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY(machine.value32(uninstallKey, "InstallString").isEmpty());
             QVERIFY(!machine.reg({"query", R"(HKLM\SYSTEM\CurrentControlSet\Services\MarlowenSvc)"}));
             QVERIFY(!QFile::exists(hostPath(machine, R"(C:\Program Files (x86)\Ombrevaltine\Marlowen\MarlowenSvc.exe)")));
             QVERIFY(machine.journal().contains("\tshutdown\trestart=yes force=no timeout=0\n"));
         }},
        {"Uninstall on Windows XP", "5.1", "x86", Preparation::Installed, "LANG=en",
         QStringList{"next", "next"} + finishRestart, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY(machine.value32(uninstallKey, "InstallString").isEmpty());
             QVERIFY(!machine.reg({"query", R"(HKLM\SYSTEM\CurrentControlSet\Services\MarlowenSvc)"}));
             QVERIFY(machine.journal().contains("\tshutdown\trestart=yes force=no timeout=0\n"));
         }},
        {"Repair makes the installation whole again", "6.1", "x64", Preparation::Installed, "LANG=en",
         QStringList{"choose Repair", "next", "next"} + finishLater, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             // Deleted after the installation (below).
             const QString target = targetDir(machine);
             for (const char *file : {"MarlowenSvc.exe", "Marlowen.exe", "EULA.rtf"})
                 QVERIFY2(QFile::exists(hostPath(machine, target + '\\' + file)), file);
         },
         true,
         [](const Machine &machine) {
             const QString target = targetDir(machine);
             for (const char *file : {"MarlowenSvc.exe", "Marlowen.exe", "EULA.rtf"})
                 QVERIFY(QFile::remove(hostPath(machine, target + '\\' + file)));
         }},
        {"Modify without the agent keeps the jobs in the backup key", "6.1", "x64", Preparation::Installed,
         "LANG=en", QStringList{"choose Modify", "next", "uncheck Agent", "next", "next"} + finishLater,
         {"page 0", "page 1", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY(!machine.reg({"query", R"(HKLM\SYSTEM\CurrentControlSet\Services\MarlowenSvc)"}));
             QCOMPARE(machine.value32(R"(HKLM\SOFTWARE\Glaverin\MarlowenSvc\Jobs\Nightly)", "Schedule"),
                      QString("daily"));
             QVERIFY(machine.value32(uninstallKey, "InstallString").contains("'OMIT=Agent'"));
         },
         true,
         [](const Machine &machine) {
             QVERIFY(machine.reg({"set", R"(HKLM\SYSTEM\CurrentControlSet\Services\MarlowenSvc\Jobs\Nightly)",
                                  "Schedule", "REG_SZ", "daily"}));
         }},
        {"Modify with the diagnostic tool newly chosen installs it after the licence", "5.1", "x86",
         Preparation::Installed, "LANG=en",
         QStringList{"choose Modify", "next", "check Diagnostic", "next", "accept", "next", "next"} + finishLater,
         {"page 0", "page 1", "page 2", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY(QFileInfo(hostPath(machine, targetDir(machine) + R"(\SupportOnly\MWDiagnostic.cmd)")).isFile());
             QVERIFY(machine.value32(uninstallKey, "InstallString").contains("'ADD=DIAGNOSTICS'"));
         }},
        {"Cancel on the summary page leaves an installation unchanged", "6.1", "x64", Preparation::Installed,
         "LANG=en", {"choose Modify", "next", "uncheck Mount", "next", "cancel"}, {"page 0", "page 1", "page 3"},
         [](const Machine &machine, const Outcome &, const QString &before) {
             QCOMPARE(machine.state(), before);
         }},
        // What an operation that cannot work, or does not, leaves and says.
        {"A Modify whose install would not fit leaves the product as it was", "6.1", "x64", Preparation::Installed,
         "LANG=en", QStringList{"choose Modify", "next", "uncheck Console", "next", "next"} + finishReading,
         {"page 0", "page 1", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &outcome, const QString &before) {
             checkProductKept(machine, before);
             QVERIFY2(linesOf(outcome, "text message ").join('\n').contains("the setup arguments would be longer"),
                      qPrintable(outcome.transcript.join('\n')));
         },
         true, [](const Machine &machine) { padStoredLine(machine, 1000); }},
        {"A stored line too long to read: Modify changes nothing", "6.1", "x64", Preparation::Installed, "LANG=en",
         QStringList{"choose Modify", "next", "next", "next"} + finishReading,
         {"page 0", "page 1", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &outcome, const QString &before) {
             QCOMPARE(machine.state(), before);
             QVERIFY(machine.commands().isEmpty());
             QVERIFY2(linesOf(outcome, "text message ").join('\n').contains("missing, longer than 1023 characters"),
                      qPrintable(outcome.transcript.join('\n')));
         },
         true, [](const Machine &machine) { padStoredLine(machine, 5000); }},
        {"A Modify whose install is refused puts the product back, and says it could not", "6.1", "x64",
         Preparation::Installed, "LANG=en",
         QStringList{"choose Modify", "next", "uncheck Console", "next", "next"} + finishReading,
         {"page 0", "page 1", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &outcome, const QString &) {
             // Removed, refused, tried again as stored and refused again: the competing driver stays.
             QCOMPARE(machine.commands().filter("Acronis found.").size(), 2);
             const QString message = linesOf(outcome, "text message ").join('\n');
             QVERIFY2(message.contains("the product could not be installed again"), qPrintable(message));
             QVERIFY2(message.contains(R"(\OmbrevaltineSetup\installLog.txt.)"), qPrintable(message));
             QCOMPARE(linesOf(outcome, "text heading ").join('\n'), QString("text heading <b>Operation Failed</b>"));
             checkNoRestart(machine);
         },
         true,
         [](const Machine &machine) {
             QFile driver(machine.host("machine/drives/c/Windows/System32/drivers/snapman.sys"));
             QVERIFY(driver.open(QIODevice::WriteOnly));
         }},
        {"Uninstall with no product says it failed and offers no restart", "6.1", "x64", Preparation::Nothing, "",
         QStringList{"next", "next", "wait-page 5", "text heading", "text message", "finish"},
         {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &outcome, const QString &) {
             QCOMPARE(linesOf(outcome, "text heading ").join('\n'), QString("text heading <b>Operation Failed</b>"));
             QVERIFY2(outcome.err.contains("(220)"), qPrintable(outcome.err));
             checkNoRestart(machine);
         }},
        {"An Uninstall that cannot change the registry says it failed and offers no restart", "6.1", "x64",
         Preparation::Installed, "LANG=en", QStringList{"next", "next"} + finishReading,
         {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &outcome, const QString &) {
             // The engine could delete no key: the product's entry stays.
             QVERIFY2(outcome.err.contains("(86)"), qPrintable(outcome.err));
             QVERIFY(!machine.value32(uninstallKey, "InstallString").isEmpty());
             QCOMPARE(linesOf(outcome, "text heading ").join('\n'), QString("text heading <b>Operation Failed</b>"));
             // An uninstall leaves no log: it deletes its work folder with the log in it.
             QCOMPARE(linesOf(outcome, "text message ").join('\n'),
                      QString("text message <html>The operation did not complete: the setup reported a failure.</html>"));
             checkNoRestart(machine);
         },
         true, {}, [](const Machine &machine) { return machine.host("machine/registry.db"); }},
        {"A Modify whose new install fails puts the product back as it was", "6.1", "x64", Preparation::Installed,
         "LANG=en", QStringList{"choose Modify", "next", "check Diagnostic", "next", "accept", "next", "next"} + finishReading,
         {"page 0", "page 1", "page 2", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &outcome, const QString &before) {
             QCOMPARE(linesOf(outcome, "text heading ").join('\n'), QString("text heading <b>Operation Failed</b>"));
             const QString message = linesOf(outcome, "text message ").join('\n');
             QVERIFY2(message.contains("The product was installed again as it was before."), qPrintable(message));
             QVERIFY2(message.contains(R"(The installation log is C:\Program Files (x86)\Ombrevaltine\Marlowen\Logs\installLog.txt.)"),
                      qPrintable(message));
             // The diagnostic tool could not be unpacked; the install as stored, without it, went through
             // and stored the line as a repair does.
             const QString stored = machine.value32(uninstallKey, "InstallString");
             const QString repaired = "'OMIT=UNINSTALLER' ";
             QVERIFY2(stored.endsWith(repaired)
                          && before.contains("    InstallString    REG_SZ    " + stored.chopped(repaired.size()) + '\n'),
                      qPrintable(stored));
             QVERIFY(machine.reg({"query", R"(HKLM\SYSTEM\CurrentControlSet\Services\MarlowenSvc)"}));
             QVERIFY(QFile::exists(hostPath(machine, targetDir(machine) + R"(\MarlowenSvc.exe)")));
             checkNoRestart(machine);
         },
         true,
         [](const Machine &machine) {
             // The diagnostic tool's staging folder, left with a file in it, which the user may not change:
             // neither the removal's clean-up nor the tool's unpack can use it.
             QFile left(hostPath(machine, targetDir(machine) + R"(\DIAGNOSTICS\left.txt)"));
             QVERIFY(QDir().mkpath(QFileInfo(left).path()));
             QVERIFY(left.open(QIODevice::WriteOnly) && left.write("left\n") == 5);
         },
         [](const Machine &machine) { return hostPath(machine, targetDir(machine) + R"(\DIAGNOSTICS)"); }},
        {"A damaged stored line is refused: nothing runs", "6.1", "x64", Preparation::StoredLine,
         R"('C:\Setup.exe' 'Install' 'LANG=en' 'TARGET=C:\Marlowen)", QStringList{"choose Repair", "next", "next"} + finishReading,
         {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &outcome, const QString &before) {
             QCOMPARE(machine.state(), before);
             QVERIFY(machine.commands().isEmpty());
             QVERIFY2(linesOf(outcome, "text message ").join('\n').contains("damaged"),
                      qPrintable(outcome.transcript.join('\n')));
         }},
        {"A repaired installation stores the line it had", "6.1", "x64", Preparation::Installed, "LANG=en",
         QStringList{"choose Repair", "next", "next"} + finishLater, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &before) {
             const QString stored = machine.value32(uninstallKey, "InstallString");
             QVERIFY2(before.contains(stored), qPrintable(stored));
             QVERIFY(stored.startsWith(R"('C:\Setup\Setup.exe' 'Install' )"));
             QCOMPARE(stored.count("'OMIT=UNINSTALLER'"), 1);
         },
         true, storeAsRepaired},
        {"A modified installation stores the line it had", "5.1", "x86", Preparation::Installed, "LANG=en OMIT=AGENT",
         QStringList{"choose Modify", "next", "next", "next"} + finishLater, {"page 0", "page 1", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QCOMPARE(machine.value32(uninstallKey, "InstallString"),
                      QString(R"('C:\Setup\Setup.exe' 'Install' 'LANG=en' 'TARGET=C:\Program Files\Ombrevaltine\Marlowen' )"
                              R"('OMIT=Agent' 'OMIT=Snapshot' 'OMIT=Lumenfall' 'OMIT=UNINSTALLER' )"));
         },
         true,
         [](const Machine &machine) {
             const QString stored = machine.value32(uninstallKey, "InstallString");
             QString modified = stored;
             modified.replace("'OMIT=AGENT' ", "");
             modified += "'OMIT=Agent' 'OMIT=Snapshot' 'OMIT=Lumenfall' 'OMIT=UNINSTALLER' ";
             QVERIFY(machine.reg({"set", uninstallKey, "InstallString", "REG_SZ", modified, "--32"}));
         }},
        {"A translated installation keeps the diagnostic tool through a Modify", "6.1", "x64", Preparation::Installed,
         "LANG=de ADD=DIAGNOSTICS", QStringList{"choose Modify", "next", "next", "next"} + finishLater,
         {"page 0", "page 1", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY(machine.value32(uninstallKey, "InstallString").contains("'ADD=DIAGNOSTICS'"));
             QVERIFY(QFileInfo(hostPath(machine, targetDir(machine) + R"(\SupportOnly\MWDiagnostic.cmd)")).isFile());
         }},

        // The keyboard and the window.
        {"Escape on the last page does not close the wizard", "6.1", "x64", Preparation::StoredLine, storedRepair,
         {"next", "next", "wait-page 5", "restart", "escape", "pause 200", "finish"}, {"page 0", "page 3", "page 4", "page 5"},
         [](const Machine &machine, const Outcome &, const QString &) {
             QVERIFY2(machine.journal().contains("\tshutdown\trestart=yes force=no timeout=0\n"),
                      qPrintable(machine.journal()));
         }},
        {"Space on the first page keeps the checked choice", "6.1", "x64", Preparation::StoredLine, storedRepair,
         {"key Space", "next", "cancel"}, {"page 0", "page 3"},
         [](const Machine &machine, const Outcome &, const QString &before) { QCOMPARE(machine.state(), before); }},
        sizeCase("fr", "Every page keeps the window's size"),
        sizeCase("ja", "Every page keeps the window's size in Japanese"),
        {"Qt's print dialog speaks the installation's language", "6.1", "x64", Preparation::StoredLine,
         R"('C:\Setup.exe' 'Install' 'LANG=de' 'TARGET=C:\Marlowen' )",
         {"choose Modify", "next", "check Diagnostic", "next", "print", "dialog", "cancel"},
         {"page 0", "page 1", "page 2"},
         [](const Machine &, const Outcome &outcome, const QString &) {
             const QStringList dialog = linesOf(outcome, "dialog ");
             QCOMPARE(dialog.size(), 1);
             QVERIFY2(dialog.first().startsWith("dialog Drucken | "), qPrintable(dialog.first()));
             QVERIFY2(dialog.first().contains("Abbrechen"), qPrintable(dialog.first()));
         }},
    };
    return table;
}

// Whether LeakSanitizer's report in `err` names only leaks allocated from `library`.
[[maybe_unused]] bool onlyLeaksIn(const QString &err, const QString &library)
{
    const QStringList leaks = err.split(QRegularExpression("(Direct|Indirect) leak of "));
    return leaks.size() > 1
        && std::all_of(leaks.begin() + 1, leaks.end(), [&library](const QString &leak) { return leak.contains(library); });
}

QProcessEnvironment environmentWithout(std::initializer_list<const char *> names)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : names)
        environment.remove(name);
    return environment;
}

}  // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flows_data();
    void flows();
    void shownOnTheUsersDisplay();
    void withoutADisplay();
};

void EndToEndTest::initTestCase()
{
    // The program beside the robot's plugin folder: a hard link, so that Qt finds generic/ there.
    const QString program = robotFolder + "/Uninstall";
    QFile::remove(program);
    if (::link(UNINSTALL_PROGRAM, qPrintable(program)) != 0)
        QVERIFY(QFile::copy(UNINSTALL_PROGRAM, program));
    QVERIFY(QFile::exists(robotFolder + "/generic/libWizardRobot.so"));
}

void EndToEndTest::flows_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << i;
}

void EndToEndTest::flows()
{
    QFETCH(int, index);
    const Case &c = cases()[index];
#if defined(__SANITIZE_ADDRESS__)
    // Two whole installations under AddressSanitizer outlast QtTest's five minutes a case; the wizard's
    // own code runs in the flows over a stored line, and the engine's tests check the installations.
    if (c.preparation == Preparation::Installed)
        QSKIP("an installation under AddressSanitizer takes minutes; the linux preset runs this flow");
#endif

    Machine machine(c.version, c.arch, c.shutdownPrivilege);
    QVERIFY(machine.isValid());
    if (c.preparation == Preparation::StoredLine) {
        QVERIFY(machine.reg({"set", uninstallKey, "InstallString", "REG_SZ", c.stored, "--32"}));
    } else if (c.preparation == Preparation::Installed) {
        // From the product's setup program, as a user installs it.
        const QString setup = machine.host("machine/drives/c/Setup/Setup.exe");
        QVERIFY(QDir().mkpath(QFileInfo(setup).path()) && QFile::copy(SETUP_ENGINE, setup));
        QString out, err;
        QVERIFY2(machine.tool(QStringList{"run", machine.path(), "--", R"(C:\Setup\Setup.exe)", "Install"}
                                  + c.stored.split(' '),
                              &out, &err),
                 qPrintable(err));
        QVERIFY2(!machine.value32(uninstallKey, "InstallString").isEmpty(), "the installation stored no InstallString");
        if (c.afterInstall)
            c.afterInstall(machine);
    }
    QVERIFY(machine.recordCommands());
    if (c.readOnly && !machine.denyWrites(c.readOnly(machine)))
        QSKIP("a file of the machine cannot be made read-only for its programs on this host");
    const QString before = machine.state();

    const Outcome outcome = machine.runWizard(c.steps);
    QVERIFY2(!outcome.transcript.filter("error ").size(), qPrintable(outcome.transcript.join('\n')));
    QCOMPARE(outcome.exitCode, 0);
    QStringList pages;
    for (const QString &line : outcome.pages)
        pages << line.section(' ', 0, 1);
    QCOMPARE(pages, c.pages);
    // While the engine ran, no button was active; afterwards only Finish.
    for (const QString &line : outcome.pages) {
        if (line.startsWith("page 4 "))
            QCOMPARE(line, QString("page 4 back=0 next=0 commit=0 cancel=0 finish=0"));
        if (line.startsWith("page 5 "))
            QCOMPARE(line, QString("page 5 back=0 next=0 commit=0 cancel=0 finish=1"));
    }
    c.check(machine, outcome, before);
}

void EndToEndTest::shownOnTheUsersDisplay()
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
        QSKIP("needs Xvfb and xwininfo (scripts/install-deps.sh installs them)");
    // An X server of its own, on a display number it picks.
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QVERIFY(server.waitForReadyRead(20000));
    const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();
    const Machine machine("6.1", "x64", true);
    QVERIFY(machine.isValid());

    // The user's environment: a display, and no platform forced.
    QProcessEnvironment environment = environmentWithout({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"});
    environment.insert("DISPLAY", display);
    const QString shown = machine.host("shown");
    Outcome outcome;
    QThread *wizard = QThread::create([&] {
        outcome = machine.runWizard({"platform", "await-file " + shown, "cancel"}, environment);
    });
    wizard->start();
    QString windows;
    for (int i = 0; i < 200 && !windows.contains("Ombrevaltine Maintenance Wizard"); ++i) {
        QTest::qWait(100);
        QProcess info;
        info.start("xwininfo", {"-display", display, "-root", "-tree"});
        info.waitForFinished(10000);
        windows = QString::fromUtf8(info.readAllStandardOutput());
    }
    QFile(shown).open(QIODevice::WriteOnly);
    wizard->wait();
    delete wizard;
    server.terminate();
    server.waitForFinished(10000);

    QVERIFY2(windows.contains("\"Ombrevaltine Maintenance Wizard\""), qPrintable(windows));
    QVERIFY2(outcome.transcript.contains("platform xcb"), qPrintable(outcome.transcript.join('\n')));
#if defined(__SANITIZE_ADDRESS__)
    // D-Bus, which Qt's X11 platform loads, leaves a buffer that LeakSanitizer reports at the exit.
    if (outcome.exitCode == 1 && onlyLeaksIn(outcome.err, "libdbus-1.so"))
        return;
#endif
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
}

void EndToEndTest::withoutADisplay()
{
    const Machine machine("6.1", "x64", true);
    QVERIFY(machine.isValid());
    const Outcome none = machine.runWizard({"cancel"}, environmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}));
    QCOMPARE(none.exitCode, 1);
    QVERIFY2(none.err.contains("Uninstall: there is no display to show the maintenance wizard on: neither DISPLAY "
                               "nor WAYLAND_DISPLAY is set."),
             qPrintable(none.err));

    // A display that nothing answers on.
    QProcessEnvironment environment = environmentWithout({"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    environment.insert("DISPLAY", ":4093");
    const Outcome refused = machine.runWizard({"cancel"}, environment);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("Uninstall: cannot show the maintenance wizard: the display could not be opened "
                                  "(DISPLAY=:4093, WAYLAND_DISPLAY=, QT_QPA_PLATFORM=)."),
             qPrintable(refused.err));
}

QTEST_GUILESS_MAIN(EndToEndTest)

#include "EndToEndTest.moc"
