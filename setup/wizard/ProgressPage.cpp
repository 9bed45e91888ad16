#include "ProgressPage.h"

#include "UninstallWizard.h"

#include <QEvent>
#include <QLabel>
#include <QAbstractButton>
#include <QVBoxLayout>
#include <QWizard>

ProgressPage::ProgressPage(QWidget *parent)
    : QWizardPage(parent)
    , label(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    retranslate();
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

int ProgressPage::nextId() const
{
    return UninstallWizard::ConclusionPageId;
}
