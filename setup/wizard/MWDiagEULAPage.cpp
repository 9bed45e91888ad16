#include "MWDiagEULAPage.h"

#include "UninstallWizard.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

MWDiagEULAPage::MWDiagEULAPage(QWidget *parent)
    : QWizardPage(parent)
    , label(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    retranslate();
}

void MWDiagEULAPage::retranslate()
{
    setTitle(tr("MWDiagnostic License Agreement"));
    setSubTitle(tr("Please read the following license agreement."));
    label->setText(tr("Installation of the MWDiagnostic Tool requires acceptance of this additional "
                      "license agreement.\nPlease read and accept the license agreement, or deselect "
                      "MWDiagnostic installation."));
}

void MWDiagEULAPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}

int MWDiagEULAPage::nextId() const
{
    return UninstallWizard::InstallPageId;
}
