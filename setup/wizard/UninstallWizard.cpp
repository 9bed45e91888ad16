#include "UninstallWizard.h"

#include "ConclusionPage.h"
#include "FeaturesPage.h"
#include "InstallPage.h"
#include "MWDiagEULAPage.h"
#include "ModePage.h"
#include "ProgressPage.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

UninstallWizard::UninstallWizard(QWidget *parent)
    : QWizard(parent)
{
    setPage(ModePageId, new ModePage);
    setPage(FeaturesPageId, new FeaturesPage);
    setPage(MWDiagEULAPageId, new MWDiagEULAPage);
    setPage(InstallPageId, new InstallPage);
    setPage(ProgressPageId, new ProgressPage);
    setPage(ConclusionPageId, new ConclusionPage);
    setStartId(ModePageId);

    setWizardStyle(QWizard::ModernStyle);
    retranslate();
    setOption(QWizard::DisabledBackButtonOnLastPage, true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":/images/logo.png")));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
}

void UninstallWizard::retranslate()
{
    setWindowTitle(tr("Ombrevaltine Maintenance Wizard"));
    setButtonText(QWizard::NextButton, tr("&Next"));
    setButtonText(QWizard::BackButton, tr("&Back"));
    setButtonText(QWizard::CancelButton, tr("&Cancel"));
    setButtonText(QWizard::FinishButton, tr("&Finish"));
}

void UninstallWizard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizard::changeEvent(event);
}
