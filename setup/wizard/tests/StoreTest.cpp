// The Uninstall program carries the component store that its engine installs from: every archive and
// the extractor, linked into the program file as BALE resources named "<ID>".
#include <QFile>
#include <QTest>

class StoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void carriesResource_data();
    void carriesResource();

private:
    QByteArray program;
};

void StoreTest::initTestCase()
{
    QFile file(QStringLiteral(UNINSTALL_PROGRAM));
    QVERIFY2(file.open(QIODevice::ReadOnly), UNINSTALL_PROGRAM);
    program = file.readAll();
}

void StoreTest::carriesResource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    for (const char *id : {"DEFAULT", "AGENT", "CONSOLE", "DOCS", "DIAGNOSTICS", "MOUNT", "SNAPSHOT",
                           "TIDEWRIT", "HOLLOWMERE", "LUMENFALL", "PELLUCID"})
        QTest::newRow(id) << QString(id) << QStringLiteral(COMPONENT_ARCHIVES "/%1.7z").arg(id);
    QTest::newRow("BALE") << "BALE" << QStringLiteral(COMPONENT_EXTRACTOR);
}

void StoreTest::carriesResource()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFile content(file);
    QVERIFY2(content.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray bytes = content.readAll();
    QVERIFY(!bytes.isEmpty());
    QVERIFY2(program.contains(bytes), qPrintable(file + " is not in the program"));
    // The resource table names it with its quotation marks, as a zero-terminated string.
    const QByteArray quoted = '"' + name.toLatin1() + '"' + '\0';
    QVERIFY2(program.contains(quoted), qPrintable(name + " has no resource name"));
}

QTEST_GUILESS_MAIN(StoreTest)

#include "StoreTest.moc"
