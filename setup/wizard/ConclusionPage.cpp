#include "ConclusionPage.h"

#include "EngineCalls.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWizard>

ConclusionPage::ConclusionPage(QWidget *parent)
    : QWizardPage(parent)
    , banner(new QLabel(this))
    , heading(new QLabel(this))
    , message(new QLabel(this))
    , restartButton(new QRadioButton(this))
    , laterButton(new QRadioButton(this))
    , closing(new QLabel(this))
{
    banner->setPixmap(QPixmap(QStringLiteral(":/images/MWwatermark.png")));
    banner->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    message->setWordWrap(true);
    restartButton->setObjectName(QStringLiteral("restartButton"));
    laterButton->setObjectName(QStringLiteral("laterButton"));
    restartButton->setChecked(true);

    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(20);
    layout->addWidget(banner);
    layout->addWidget(heading);
    layout->addWidget(message);
    layout->addWidget(restartButton);
    layout->addWidget(laterButton);
    layout->addWidget(closing);
    layout->addStretch(1);

    retranslate();
    // Only a language change gives the closing label its longer text.
    closing->setText(tr("Click Finish to exit."));
}

void ConclusionPage::retranslate()
{
    heading->setText(tr("<b>Operation Complete</b>"));
    message->setText(tr("<html>Your Ombrevaltine&reg; product has been successfully modified. Restart "
                        "your computer to finalize changes.</html>"));
    restartButton->setText(tr("&Yes, I want to restart my computer now."));
    laterButton->setText(tr("&No, I will restart my computer later."));
    closing->setText(tr("Click Finish to exit wizard."));
}

void ConclusionPage::setVisible(bool visible)
{
    QWizardPage::setVisible(visible);
    if (QWizard *frame = wizard())
        frame->button(QWizard::CancelButton)->setEnabled(!visible);
}

void ConclusionPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}

bool ConclusionPage::validatePage()
{
    // A refused restart is reported by the request itself; the wizard closes all the same.
    if (restartButton->isChecked())
        restartComputer();
    return true;
}
