#include "ProgressPage.h"

#include "EngineCalls.h"
#include "InstallThread.h"
#include "OperationPlan.h"
#include "UninstallWizard.h"
#include "WindowGuard.h"
#include "WizardState.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWizard>

ProgressPage::ProgressPage(QWidget *parent)
    : QWizardPage(parent)
    , label(new QLabel(this))
    , progressBar(new QProgressBar(this))
    , closeGuard(new WindowGuard(WindowGuard::EscapeAndClose, this))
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
    using namespace WizardState;
    complete = false;
    const OperationPlan plan = planOperation(operation, isWindows2000());
    engineArgs = plan.engineArgs;
    restoreArgs = plan.restoreArgs;
    outcome = {};

    if (QWizard *frame = wizard())
        frame->installEventFilter(closeGuard);
    if (plan.refusal != Outcome::NoReason) {
        // Nothing is run; the conclusion page says why.
        outcome.kind = Outcome::NotRun;
        outcome.reason = plan.refusal;
        QMetaObject::invokeMethod(this, &ProgressPage::installComplete, Qt::QueuedConnection);
        return;
    }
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
