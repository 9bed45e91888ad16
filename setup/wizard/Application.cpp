#include "Application.h"

#include "LanguageKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QTranslator>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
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
    current = loaded.value(locale, nullptr);
    if (current)
        installTranslator(current);
}
