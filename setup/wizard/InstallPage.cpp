#include "InstallPage.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWizard>

InstallPage::InstallPage(QWidget *parent)
    : QWizardPage(parent)
    , label(new QLabel(this))
{
    label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    setCommitPage(true);
    retranslate();
}

void InstallPage::retranslate()
{
    setTitle(tr("Ready to perform changes"));
    setSubTitle(tr("The wizard is ready to perfom the requested operation."));
    label->setText(tr("Click Next to begin the operation.\n\nIf you want to review or change any of your "
                      "settings, click Back. Click Cancel to exit the wizard."));
}

void InstallPage::setVisible(bool visible)
{
    QWizardPage::setVisible(visible);
    if (visible && wizard())
        wizard()->setButtonText(QWizard::CommitButton, tr("&Next"));
}

void InstallPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}
