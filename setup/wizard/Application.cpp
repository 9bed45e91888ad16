#include "Application.h"

#include "LanguageFont.h"
#include "LanguageKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QString qtTranslationsFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

}  // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
    , startFont(QApplication::font())
{
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

void Application::loadTranslations(const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {QStringLiteral("*_*.qm")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &entry : entries) {
        auto *translator = new QTranslator(this);
        if (!translator->load(entry.absoluteFilePath())) {
            delete translator;
            continue;
        }
        // A later file with the same key wins; the one it replaces stays a child until the end.
        loaded.insert(languageKeyForCatalogue(entry.fileName()), translator);
    }
}

void Application::setLanguage(QString locale)
{
    // Removing and installing a translator with messages makes Qt post a language change to every
    // window, which re-sets its texts.
    if (current)
        removeTranslator(current);
    delete qtTexts;  // its destructor takes it out of the application
    qtTexts = nullptr;
    current = loaded.value(locale, nullptr);
    if (current)
        installTranslator(current);
    // An empty catalogue chooses no language, for Qt's texts and the font either.
    const bool translated = current && !current->isEmpty();
    const QFont font = translated ? fontForLanguage(startFont, locale) : startFont;
    if (font != QApplication::font())
        setFont(font);
    if (!translated)
        return;
    auto *texts = new QTranslator(this);
    if (texts->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslationsFolder())) {
        installTranslator(texts);
        qtTexts = texts;
    } else {
        delete texts;
    }
}
