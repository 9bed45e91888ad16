// Renders every page of the wizard, one contact sheet per language (PNG), so that the pages can be
// looked at without a display. Each sheet shows the wizard as it opens for an installation whose stored
// argument line holds that LANG value ("en": the English source texts), along the path that passes every
// page: Modify with the diagnostic tool newly chosen, the licence, the summary, the progress page while
// the engine runs, and the conclusion; then the conclusion of a Modify whose install failed and whose
// product was put back.
//   wizard-render-pages OUTPUT-FOLDER LANG...      e.g. pages en de ja
#include "Application.h"
#include "EngineCalls.h"
#include "FeaturesPage.h"
#include "PressForward.h"
#include "UninstallWizard.h"
#include "WizardState.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QThread>
#include <QTreeWidget>

#include <atomic>
#include <cstdio>

namespace {

QString storedLine;
std::atomic<bool> engineReleased = false;
std::atomic<int> engineRuns = 0;
int failingRun = 0;  // the engine run (counted from 1) that fails, or 0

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

struct Shot {
    QString caption;
    QImage image;
};

// The pages side by side, three to a row, each under its caption.
QImage contactSheet(const QString &lang, const QList<Shot> &shots)
{
    const int columns = 3, gap = 16, caption = 24, heading = 40;
    QSize cell;
    for (const Shot &shot : shots)
        cell = cell.expandedTo(shot.image.size());
    const int rows = int((shots.size() + columns - 1) / columns);
    QImage sheet(gap + columns * (cell.width() + gap), heading + rows * (caption + cell.height() + gap),
                 QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(gap, 0, sheet.width() - 2 * gap, heading), Qt::AlignVCenter,
                     QStringLiteral("Maintenance wizard, LANG=%1").arg(lang));
    for (int i = 0; i < shots.size(); ++i) {
        const QPoint origin(gap + (i % columns) * (cell.width() + gap), heading + (i / columns) * (caption + cell.height() + gap));
        painter.drawText(QRect(origin, QSize(cell.width(), caption)), Qt::AlignVCenter, shots[i].caption);
        painter.drawImage(origin + QPoint(0, caption), shots[i].image);
    }
    return sheet;
}

// Walks a fresh wizard along the path, adding a shot of each page to `shots`, or only of the last page.
bool walk(QList<Shot> &shots, bool lastPageOnly)
{
    WizardState::omitList.clear();
    WizardState::diagnosticsSelected = false;
    engineReleased = false;
    engineRuns = 0;

    UninstallWizard wizard;
    wizard.show();
    for (;;) {
        QCoreApplication::processEvents();  // the language change of the stored line, the page's layout
        const int id = wizard.currentId();
        if (!lastPageOnly || id == UninstallWizard::ConclusionPageId)
            shots << Shot{QStringLiteral("%1 %2").arg(id).arg(QLatin1String(wizard.currentPage()->metaObject()->className())),
                      windowImage(wizard)};
        if (id == UninstallWizard::ModePageId)
            wizard.currentPage()->findChild<QRadioButton *>(QStringLiteral("modifyButton"))->click();
        if (id == UninstallWizard::FeaturesPageId) {
            auto *tree = wizard.currentPage()->findChild<QTreeWidget *>();
            const auto found = tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
            for (QTreeWidgetItem *item : found) {
                if (item->data(0, FeaturesPage::FeatureKeyRole).toString() == QLatin1String("Diagnostic"))
                    item->setCheckState(0, Qt::Checked);
            }
        }
        if (id == UninstallWizard::MWDiagEULAPageId)
            wizard.currentPage()->findChild<QRadioButton *>(QStringLiteral("acceptButton"))->click();
        if (id == UninstallWizard::ProgressPageId) {
            // Shown while the engine "runs"; then the page moves on by itself.
            engineReleased = true;
            while (wizard.currentId() == UninstallWizard::ProgressPageId)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            continue;
        }
        if (id == UninstallWizard::ConclusionPageId)
            break;
        if (!pressForward(wizard)) {
            std::fprintf(stderr, "wizard-render-pages: page %d has no way forward\n", id);
            return false;
        }
    }
    return true;
}

bool renderLanguage(const QDir &folder, const QString &lang)
{
    storedLine = QStringLiteral("'Setup.exe' 'Install' 'LANG=%1' 'TARGET=C:\\Program Files\\Ombrevaltine\\Marlowen' ")
                     .arg(lang);
    QList<Shot> shots;
    failingRun = 0;
    if (!walk(shots, false))
        return false;
    failingRun = 2;  // the new install, after the removal
    if (!walk(shots, true))
        return false;
    shots.last().caption += QStringLiteral(" after a failed install");
    const QString path = folder.filePath(QStringLiteral("wizard-%1.png").arg(lang));
    if (!contactSheet(lang, shots).save(path)) {
        std::fprintf(stderr, "wizard-render-pages: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

// The sample installation, in place of the machine: its stored line, Windows 7, and an engine that
// takes as long as the renderer needs to draw the progress page.
QString readInstallString()
{
    return storedLine;
}

bool isWindows2000()
{
    return false;
}

EngineOutcome runSetupCommand(const char16_t *const *, int)
{
    while (!engineReleased)
        QThread::msleep(5);
    EngineOutcome outcome;
    if (++engineRuns == failingRun) {
        outcome.kind = EngineOutcome::StepFailed;
        outcome.site = 86;
    }
    outcome.logPath = QStringLiteral("C:\\Program Files\\Ombrevaltine\\Marlowen\\Logs\\installLog.txt");
    return outcome;
}

void restartComputer() { }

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
