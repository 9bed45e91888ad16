#include "ProgressPage.h"

#include "EngineCalls.h"
#include "InstallThread.h"
#include "UninstallWizard.h"
#include "WizardState.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWizard>

#include <algorithm>

namespace {

// Whether an element is the option NAME (NAME=VALUE, the name in any letter case). The stored line's
// first element, the program's path, begins with an apostrophe and is never an option.
bool isOption(const QString &element, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&element](const char *name) {
        return element.startsWith(QLatin1String(name) + QLatin1Char('='), Qt::CaseInsensitive);
    });
}

// The engine's arguments for the chosen operation: the stored install arguments without the options
// that the user's choice replaces, then the choice.
QStringList engineArgsFor(const QString &operation, bool windows2000)
{
    using namespace WizardState;
    if (operation == QLatin1String("Uninstall"))
        return {QStringLiteral("QRV-Marlowen-Setup.exe"), QStringLiteral("Uninstall")};
    QStringList args;
    if (operation == QLatin1String("Modify")) {
        for (const QString &element : std::as_const(installArgs)) {
            if (!isOption(element, {"OMIT", "ADD", "POWER"}))
                args << element;
        }
        for (const QString &omitted : std::as_const(omitList))
            args << QStringLiteral("OMIT=") + omitted;
        args << QStringLiteral("OMIT=UNINSTALLER");
        if (diagnosticsSelected)
            args << QStringLiteral("ADD=DIAGNOSTICS");
    } else if (operation == QLatin1String("Repair")) {
        for (const QString &element : std::as_const(installArgs)) {
            if (!isOption(element, {"POWER"}))
                args << element;
        }
        args << QStringLiteral("OMIT=UNINSTALLER");
    } else {
        return args;
    }
    if (windows2000)
        args << QStringLiteral("OMIT=PELLUCID") << QStringLiteral("OMIT=LUMENFALL");
    return args;
}

// Holds the window open while the engine runs: closing it then, or pressing Escape, would end the
// program in the middle of the operation.
class CloseGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

ProgressPage::ProgressPage(QWidget *parent)
    : QWizardPage(parent)
    , label(new QLabel(this))
    , progressBar(new QProgressBar(this))
    , closeGuard(new CloseGuard(this))
{
    // A range of 0 to 0 shows as a busy indicator.
    progressBar->reset();
    progressBar->setRange(0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(progressBar);
    retranslate();
}

ProgressPage::~ProgressPage()
{
    if (thread)
        thread->wait();
}

void ProgressPage::retranslate()
{
    setTitle(tr("Processing"));
    setSubTitle(tr("The requested operation is in progress. Do not turn off your computer."));
    label->setText(tr("Processing"));
}

void ProgressPage::setVisible(bool visible)
{
    QWizardPage::setVisible(visible);
    if (QWizard *frame = wizard()) {
        frame->button(QWizard::BackButton)->setEnabled(!visible);
        frame->button(QWizard::CancelButton)->setEnabled(!visible);
    }
}

void ProgressPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}

void ProgressPage::initializePage()
{
    complete = false;
    WizardState::engineArgs = engineArgsFor(WizardState::operation, isWindows2000());

    if (QWizard *frame = wizard())
        frame->installEventFilter(closeGuard);
    thread = std::make_unique<InstallThread>();
    // finished() is emitted on the install thread; the page handles it on the window's thread.
    connect(thread.get(), &QThread::finished, this, &ProgressPage::installComplete, Qt::QueuedConnection);
    thread->start();
}

bool ProgressPage::isComplete() const
{
    return complete;
}

void ProgressPage::installComplete()
{
    if (QWizard *frame = wizard())
        frame->removeEventFilter(closeGuard);
    progressBar->setMaximum(1);
    progressBar->setValue(1);
    complete = true;
    emit completeChanged();
    if (QWizard *frame = wizard())
        frame->next();
}

int ProgressPage::nextId() const
{
    return UninstallWizard::ConclusionPageId;
}
