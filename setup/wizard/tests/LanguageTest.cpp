// The language machinery: catalogue keys, loading, switching, and the LANG table.
#include "Application.h"
#include "LanguageKeys.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWidget>

namespace {

// A window that counts the language changes Qt delivers to it.
class LanguageWatcher : public QWidget
{
public:
    int changes = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

QString modifyText()
{
    return QCoreApplication::translate("ModePage", "&Modify");
}

}  // namespace

class LanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void catalogueKey_data();
    void catalogueKey();
    void loadsCataloguesOfAFolder();
    void loadsTheCompiledInCatalogues();
    void setLanguageReplacesAndRemoves();
    void emptyCatalogueChangesNoText();
    void langValueToKey_data();
    void langValueToKey();
};

void LanguageTest::catalogueKey_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("key");
    QTest::newRow("as shipped") << "de_DE.qm" << "de_DE";
    QTest::newRow("upper-case language") << "DE_de.qm" << "de_DE";
    QTest::newRow("mixed case") << "Zh_tW.qm" << "zh_TW";
    QTest::newRow("last two pieces") << "wizard_pt_br.qm" << "pt_BR";
}

void LanguageTest::catalogueKey()
{
    QFETCH(QString, fileName);
    QFETCH(QString, key);
    QCOMPARE(languageKeyForCatalogue(fileName), key);
}

// Runs first, while the table is still empty.
void LanguageTest::loadsCataloguesOfAFolder()
{
    Application *app = Application::instance();
    QVERIFY(app->translations().isEmpty());

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    // Sorted by name, "DE_DE.qm" loads before "de_de.qm", which then replaces it under de_DE.
    QVERIFY(QFile::copy(":/locale/ja_JP.qm", dir.filePath("DE_DE.qm")));
    QVERIFY(QFile::copy(":/locale/de_DE.qm", dir.filePath("de_de.qm")));
    QVERIFY(QFile::copy(":/locale/fr_FR.qm", dir.filePath("fr_fr.qm.txt")));
    QVERIFY(QFile::copy(":/locale/fr_FR.qm", dir.filePath("french.qm")));
    QVERIFY(dir.mkdir("dir_DD.qm"));
    QFile broken(dir.filePath("xx_XX.qm"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a catalogue");
    broken.close();

    app->loadTranslations(folder.path());
    QCOMPARE(app->translations().keys(), QStringList{"de_DE"});
    QCOMPARE(app->translations().value("de_DE")->translate("ModePage", "&Modify"), QString("&Ändern"));
    QCOMPARE(app->currentTranslator(), nullptr);
}

void LanguageTest::loadsTheCompiledInCatalogues()
{
    Application *app = Application::instance();
    Q_INIT_RESOURCE(wizard_locale);
    app->loadTranslations(":/locale");
    const QStringList keys{"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR",
                           "pt_PT", "ru_RU", "tr_TR", "uk_UK", "zh_CN", "zh_TW"};
    QCOMPARE(app->translations().keys(), keys);
}

void LanguageTest::setLanguageReplacesAndRemoves()
{
    Application *app = Application::instance();
    LanguageWatcher window;
    window.show();
    const QFont startFont = QApplication::font();

    app->setLanguage("de_DE");
    QCoreApplication::processEvents();
    QCOMPARE(app->currentTranslator(), app->translations().value("de_DE"));
    QCOMPARE(modifyText(), QString("&Ändern"));
    QCOMPARE(window.changes, 1);
    QCOMPARE(QApplication::font(), startFont);

    // Japanese is drawn in a font that has its glyphs, where one is installed.
    app->setLanguage("ja_JP");
    QCOMPARE(app->currentTranslator(), app->translations().value("ja_JP"));
    QCOMPARE(modifyText(), QString("変更(&M)"));
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        QVERIFY2(QFontDatabase::writingSystems(QFontInfo(QApplication::font()).family()).contains(QFontDatabase::Japanese),
                 qPrintable(QFontInfo(QApplication::font()).family()));

    // en_US has no catalogue: the Japanese one goes and nothing takes its place.
    app->setLanguage("en_US");
    QCOMPARE(app->currentTranslator(), nullptr);
    QCOMPARE(modifyText(), QString("&Modify"));
    QCOMPARE(QApplication::font(), startFont);

    app->setLanguage("de_DE");
    app->setLanguage("no_SUCH");
    QCOMPARE(app->currentTranslator(), nullptr);
    QCOMPARE(modifyText(), QString("&Modify"));
}

void LanguageTest::emptyCatalogueChangesNoText()
{
    Application *app = Application::instance();
    app->setLanguage("en_US");
    LanguageWatcher window;
    window.show();
    QCoreApplication::processEvents();

    for (const char *key : {"ru_RU", "uk_UK"}) {
        QVERIFY(app->translations().value(key)->isEmpty());
        app->setLanguage(key);
        QCOMPARE(app->currentTranslator(), app->translations().value(key));
        QCoreApplication::processEvents();
        QCOMPARE(window.changes, 0);
        QCOMPARE(modifyText(), QString("&Modify"));
        app->setLanguage("en_US");
        QCoreApplication::processEvents();
        window.changes = 0;
    }

    // Switching from German to an empty catalogue removes the German texts.
    app->setLanguage("de_DE");
    app->setLanguage("ru_RU");
    QCOMPARE(modifyText(), QString("&Modify"));
    app->setLanguage("en_US");
}

void LanguageTest::langValueToKey_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    const char *table[][2] = {
        {"de", "de_DE"}, {"en", "en_US"}, {"es", "es_ES"}, {"fr", "fr_FR"}, {"it", "it_IT"},
        {"pt-PT", "pt_PT"}, {"tr", "tr_TR"}, {"ja", "ja_JP"}, {"ko", "ko_KR"}, {"zh-CN", "zh_CN"},
        {"zh-TW", "zh_TW"},
        // Exact and case-sensitive: everything else is English.
        {"ja-jp", "en_US"}, {"DE", "en_US"}, {"zh-cn", "en_US"}, {"pt-BR", "en_US"}, {"pt", "en_US"},
        {"ru", "en_US"}, {"de ", "en_US"}, {"", "en_US"},
    };
    for (const auto &row : table)
        QTest::newRow(row[0][0] ? row[0] : "empty") << QString(row[0]) << QString(row[1]);
}

void LanguageTest::langValueToKey()
{
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QCOMPARE(languageKeyForLang(lang), key);
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    LanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LanguageTest.moc"
