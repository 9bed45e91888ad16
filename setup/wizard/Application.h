#pragma once
// The program's application object and its language: every compiled-in catalogue is loaded once at
// start-up, and setLanguage makes one of them (or none) the active translation.
#include <QApplication>
#include <QFont>
#include <QMap>
#include <QString>

class QTranslator;

class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    // Loads every "*_*.qm" catalogue of the folder into the table, keyed by its file name.
    void loadTranslations(const QString &folder);

    const QMap<QString, QTranslator *> &translations() const { return loaded; }
    QTranslator *currentTranslator() const { return current; }

    // The running application, or null when the process runs another kind of application object.
    static Application *instance();

public slots:
    // Makes the catalogue of key `locale` the active translation, with Qt's own texts (its dialogs)
    // in that language where Qt ships them, and the font of its script (LanguageFont.h); a key without
    // a catalogue leaves the English source texts in the start-up font.
    void setLanguage(QString locale);

private:
    QMap<QString, QTranslator *> loaded;  // owned by the application, as its children
    QTranslator *current = nullptr;
    QTranslator *qtTexts = nullptr;  // Qt's base catalogue for the current language, when it has one
    QFont startFont;                 // the application's font before any language was chosen
};
