// What the program carries as resources: images, the licence text and the translation catalogues.
#include "WizardTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTranslator>

namespace {

struct Message {
    const char *context;
    const char *source;
};

// Every text that the catalogues translate.
const Message catalogueTexts[] = {
    {"UninstallWizard", "Ombrevaltine Maintenance Wizard"},
    {"UninstallWizard", "&Next"},
    {"UninstallWizard", "&Back"},
    {"UninstallWizard", "&Cancel"},
    {"UninstallWizard", "&Finish"},
    {"ModePage", "<b>Select the desired maintenance operation:</b>"},
    {"ModePage", "&Modify"},
    {"ModePage", "&Repair"},
    {"ModePage", "&Uninstall"},
    {"FeaturesPage", "Select Features"},
    {"FeaturesPage", "Select the features to be installed or removed."},
    {"FeaturesPage", "Select the features you want to install. Deselect any features you do not want to "
                     "install or you want removed."},
    {"FeaturesPage", "Management Console"},
    {"FeaturesPage", "Backup Agent"},
    {"FeaturesPage", "SnapShot Driver"},
    {"FeaturesPage", "Mount Services"},
    {"FeaturesPage", "Hollowmere"},
    {"FeaturesPage", "MWDiagnostic Tool"},
    {"MWDiagEULAPage", "Installation of the MWDiagnostic Tool requires acceptance of this additional "
                       "license agreement.\nPlease read and accept the license agreement, or deselect "
                       "MWDiagnostic installation."},
    {"MWDiagEULAPage", "I &accept the terms of the license agreement."},
    {"MWDiagEULAPage", "I &do not accept the terms of the license agreement."},
    {"MWDiagEULAPage", "MWDiagnostic License Agreement"},
    {"MWDiagEULAPage", "Please read the following license agreement."},
    {"MWDiagEULAPage", "&Print"},
    {"InstallPage", "Ready to perform changes"},
    {"InstallPage", "The wizard is ready to perfom the requested operation."},
    {"InstallPage", "Click Next to begin the operation.\n\nIf you want to review or change any of your "
                    "settings, click Back. Click Cancel to exit the wizard."},
    {"InstallPage", "&Next"},
    {"ProgressPage", "Processing"},
    {"ProgressPage", "The requested operation is in progress. Do not turn off your computer."},
    {"ConclusionPage", "<b>Operation Complete</b>"},
    {"ConclusionPage", "<html>Your Ombrevaltine&reg; product has been successfully modified. Restart your "
                       "computer to finalize changes.</html>"},
    {"ConclusionPage", "&Yes, I want to restart my computer now."},
    {"ConclusionPage", "&No, I will restart my computer later."},
    {"ConclusionPage", "Click Finish to exit."},
    {"ConclusionPage", "Click Finish to exit wizard."},
};

// The German catalogue leaves these two in English.
bool germanLeavesOut(const Message &message)
{
    const QByteArray source(message.source);
    return source == "Click Finish to exit." || source.startsWith("<html>Your Ombrevaltine");
}

}  // namespace

class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void images_data();
    void images();
    void licenceText();
    void catalogueFiles();
    void catalogueContents_data();
    void catalogueContents();
    void emptyCatalogues();
};

void ResourcesTest::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("icon") << ":/images/icon.png" << QSize(48, 48);
    QTest::newRow("logo") << ":/images/logo.png" << QSize(150, 70);
    QTest::newRow("banner") << ":/images/MWwatermark.png" << QSize(401, 75);
}

void ResourcesTest::images()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    // PNG signature, then the IHDR chunk: width, height, bit depth 8, colour type 6 (RGBA).
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(quint8(png.at(24))), 8);
    QCOMPARE(int(quint8(png.at(25))), 6);
    const QImage image = QImage::fromData(png, "PNG");
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
}

void ResourcesTest::licenceText()
{
    QFile file(":/MWDiagEULA.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QCOMPARE(text.count("\r\n"), 128);
    QCOMPARE(text.count('\n'), 128);  // no bare line feeds
    QCOMPARE(text.count('\r'), 128);  // no bare carriage returns
    QVERIFY(text.endsWith("\r\n"));
    QVERIFY(text.contains("Copyright \xa9 Ombrevaltine"));
    // 8-bit Windows-1252: never a UTF-8 sequence, never a byte that the code page leaves undefined.
    QVERIFY(!text.contains("\xc2\xa9"));
    for (const char undefined : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
        QVERIFY(!text.contains(undefined));
}

void ResourcesTest::catalogueFiles()
{
    const QStringList expected{"de_DE.qm", "es_ES.qm", "fr_FR.qm", "it_IT.qm", "ja_JP.qm",
                               "ko_KR.qm", "pt_BR.qm", "pt_PT.qm", "ru_RU.qm", "tr_TR.qm",
                               "uk_UK.qm", "zh_CN.qm", "zh_TW.qm"};
    QCOMPARE(QDir(":/locale").entryList(QDir::Files, QDir::Name), expected);
}

void ResourcesTest::catalogueContents_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "pt_PT",
                            "tr_TR", "zh_CN", "zh_TW"})
        QTest::newRow(key) << QString(key);
}

void ResourcesTest::catalogueContents()
{
    QFETCH(QString, key);
    const QTranslator *catalogue = Application::instance()->translations().value(key);
    QVERIFY(catalogue);
    int translated = 0;
    for (const Message &message : catalogueTexts) {
        const QString translation = catalogue->translate(message.context, message.source);
        const bool expected = !(key == "de_DE" && germanLeavesOut(message));
        if (translation.isEmpty() == expected)
            QFAIL(qPrintable(QString("%1 %2 \"%3\"").arg(key, expected ? "lacks" : "holds", message.source)));
        // Everything is translated, except the names that stay as written.
        if (!translation.isEmpty() && translation != QLatin1String(message.source))
            ++translated;
    }
    const int unchangedNames = 1;  // Hollowmere
    QCOMPARE(translated, int(std::size(catalogueTexts)) - unchangedNames - (key == "de_DE" ? 2 : 0));
}

void ResourcesTest::emptyCatalogues()
{
    for (const char *key : {"ru_RU", "uk_UK"}) {
        const QTranslator *catalogue = Application::instance()->translations().value(key);
        QVERIFY(catalogue);
        QVERIFY(catalogue->isEmpty());
    }
}

WIZARD_TEST_MAIN(ResourcesTest)

#include "ResourcesTest.moc"
