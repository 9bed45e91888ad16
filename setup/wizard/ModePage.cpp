#include "ModePage.h"

#include "Application.h"
#include "EngineCalls.h"
#include "InstallString.h"
#include "LanguageKeys.h"
#include "UninstallWizard.h"
#include "WizardState.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

ModePage::ModePage(QWidget *parent)
    : QWizardPage(parent)
    , banner(new QLabel(this))
    , prompt(new QLabel(this))
    , modifyButton(new QRadioButton(this))
    , repairButton(new QRadioButton(this))
    , uninstallButton(new QRadioButton(this))
{
    banner->setPixmap(QPixmap(QStringLiteral(":/images/MWwatermark.png")));
    banner->setAlignment(Qt::AlignCenter);
    prompt->setWordWrap(true);
    modifyButton->setObjectName(QStringLiteral("modifyButton"));
    repairButton->setObjectName(QStringLiteral("repairButton"));
    uninstallButton->setObjectName(QStringLiteral("uninstallButton"));
    uninstallButton->setChecked(true);

    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(20);
    layout->addWidget(banner);
    layout->addSpacing(50);
    layout->addWidget(prompt);
    layout->addSpacing(10);
    layout->addWidget(modifyButton);
    layout->addSpacing(10);
    layout->addWidget(repairButton);
    layout->addSpacing(10);
    layout->addWidget(uninstallButton);
    layout->addStretch(1);

    retranslate();
}

void ModePage::retranslate()
{
    prompt->setText(tr("<b>Select the desired maintenance operation:</b>"));
    modifyButton->setText(tr("&Modify"));
    repairButton->setText(tr("&Repair"));
    uninstallButton->setText(tr("&Uninstall"));
}

void ModePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}

void ModePage::initializePage()
{
    applyInstallString(readInstallString());
}

void ModePage::applyInstallString(const QString &stored)
{
    using namespace WizardState;
    storedLineRead = readInstallStringElements(stored, installArgs);

    // Three independent containment tests per element, as the stored line was always read.
    for (const QString &element : std::as_const(installArgs)) {
        if (element.contains(QLatin1String("OMIT"), Qt::CaseInsensitive)
            && !element.contains(QLatin1String("UNINSTALLER"), Qt::CaseInsensitive))
            omitList.append(element.mid(5).toUpper());
        if (element.contains(QLatin1String("ADD=DIAGNOSTICS"), Qt::CaseInsensitive))
            diagnosticsSelected = true;
        if (element.contains(QLatin1String("LANG"), Qt::CaseInsensitive)) {
            if (Application *app = Application::instance())
                app->setLanguage(languageKeyForLang(element.mid(5)));
        }
    }
}

QString ModePage::checkedOperation() const
{
    if (modifyButton->isChecked())
        return QStringLiteral("Modify");
    return repairButton->isChecked() ? QStringLiteral("Repair") : QStringLiteral("Uninstall");
}

bool ModePage::validatePage()
{
    WizardState::operation = checkedOperation();
    return true;
}

int ModePage::nextId() const
{
    return modifyButton->isChecked() ? UninstallWizard::FeaturesPageId : UninstallWizard::InstallPageId;
}

void ModePage::showEvent(QShowEvent *event)
{
    QWizardPage::showEvent(event);
    for (QRadioButton *button : {modifyButton, repairButton, uninstallButton}) {
        if (button->isChecked())
            button->setFocus(Qt::TabFocusReason);
    }
}
