// Renders every page of the wizard to PNG files, one set per language, so that the pages can be
// looked at without a display. Each set shows the wizard as it opens for an installation whose stored
// argument line holds that LANG value; "en" is the English source texts.
//   wizard-render-pages OUTPUT-FOLDER LANG...      e.g. pages en de ja
#include "Application.h"
#include "InstallString.h"
#include "PressForward.h"
#include "UninstallWizard.h"
#include "WizardState.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRadioButton>

#include <cstdio>

namespace {

QString storedLine;

// The window as a display would show it: a title bar with the icon and the window title (the
// offscreen platform draws no frame), and the wizard below.
QImage windowImage(UninstallWizard &wizard)
{
    const QPixmap content = wizard.grab();
    const int bar = 28;
    QImage image(content.width(), content.height() + bar, QImage::Format_ARGB32);
    image.fill(QColor(0xe4, 0xe7, 0xeb));
    QPainter painter(&image);
    painter.drawPixmap(6, 4, wizard.windowIcon().pixmap(20, 20));
    painter.setPen(Qt::black);
    painter.drawText(QRect(32, 0, content.width() - 36, bar), Qt::AlignVCenter | Qt::AlignLeft, wizard.windowTitle());
    painter.drawPixmap(0, bar, content);
    return image;
}

bool renderLanguage(const QDir &folder, const QString &lang)
{
    storedLine = QStringLiteral("'Setup.exe' 'Install' 'LANG=%1' 'TARGET=C:\\Program Files\\Ombrevaltine\\Marlowen' ")
                     .arg(lang);
    WizardState::omitList.clear();
    WizardState::diagnosticsSelected = false;

    UninstallWizard wizard;
    wizard.show();
    QCoreApplication::processEvents();  // the language change of the stored line
    // The path through every page: Modify, with the diagnostic tool newly chosen.
    for (;;) {
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("%1-%2-%3.png")
                                 .arg(lang)
                                 .arg(wizard.currentId())
                                 .arg(QLatin1String(wizard.currentPage()->metaObject()->className()));
        if (!windowImage(wizard).save(folder.filePath(name))) {
            std::fprintf(stderr, "wizard-render-pages: cannot write %s\n", qPrintable(folder.filePath(name)));
            return false;
        }
        std::printf("%s\n", qPrintable(folder.filePath(name)));
        if (wizard.currentId() == UninstallWizard::ModePageId)
            wizard.currentPage()->findChild<QRadioButton *>(QStringLiteral("modifyButton"))->click();
        if (wizard.currentId() == UninstallWizard::FeaturesPageId)
            WizardState::diagnosticsSelected = true;
        if (!pressForward(wizard))
            return true;
    }
}

}  // namespace

// The stored line of the sample installation, in place of the registry.
QString readInstallString()
{
    return storedLine;
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: wizard-render-pages OUTPUT-FOLDER LANG...\n");
        return 2;
    }
    Q_INIT_RESOURCE(wizard_locale);
    app.loadTranslations(QStringLiteral(":/locale"));
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "wizard-render-pages: cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        if (!renderLanguage(folder, QString::fromLocal8Bit(argv[i])))
            return 1;
        app.setLanguage(QStringLiteral("en_US"));
    }
    return 0;
}
