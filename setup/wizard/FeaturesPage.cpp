#include "FeaturesPage.h"

#include "UninstallWizard.h"
#include "WizardState.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

FeaturesPage::FeaturesPage(QWidget *parent)
    : QWizardPage(parent)
    , label(new QLabel(this))
{
    label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    retranslate();
}

void FeaturesPage::retranslate()
{
    setTitle(tr("Select Features"));
    setSubTitle(tr("Select the features to be installed or removed."));
    label->setText(tr("Select the features you want to install. Deselect any features you do not want "
                      "to install or you want removed."));
}

void FeaturesPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}

int FeaturesPage::nextId() const
{
    using namespace WizardState;
    const bool storedWithDiagnostics =
        installArgs.contains(QStringLiteral("ADD=DIAGNOSTICS"), Qt::CaseInsensitive);
    if (diagnosticsSelected && !storedWithDiagnostics)
        return UninstallWizard::MWDiagEULAPageId;
    return UninstallWizard::InstallPageId;
}
