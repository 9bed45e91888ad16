#include "ConclusionPage.h"

#include "EngineCalls.h"
#include "WindowGuard.h"
#include "WizardState.h"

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
    , escapeGuard(new WindowGuard(WindowGuard::EscapeOnly, this))
{
    banner->setPixmap(QPixmap(QStringLiteral(":/images/MWwatermark.png")));
    banner->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    message->setWordWrap(true);
    heading->setObjectName(QStringLiteral("heading"));
    message->setObjectName(QStringLiteral("message"));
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

void ConclusionPage::initializePage()
{
    // A failed or refused operation has nothing to finalise by a restart.
    if (WizardState::outcome.kind != WizardState::Outcome::Done)
        laterButton->setChecked(true);
    showOutcome();
}

void ConclusionPage::showOutcome()
{
    using WizardState::Outcome;
    const Outcome &outcome = WizardState::outcome;
    if (outcome.kind == Outcome::Done) {
        heading->setText(tr("<b>Operation Complete</b>"));
        message->setText(tr("<html>Your Ombrevaltine&reg; product has been successfully modified. Restart "
                            "your computer to finalize changes.</html>"));
        return;
    }
    heading->setText(tr("<b>Operation Failed</b>"));
    QString text;
    switch (outcome.kind) {
    case Outcome::NotRun:
        text = outcome.reason == Outcome::ArgumentsTooLong
            ? tr("The operation was not started, and nothing on your computer was changed: the setup "
                 "arguments would be longer than the 1023 characters that the setup can store.")
            : tr("The operation was not started, and nothing on your computer was changed: the settings "
                 "stored when the product was installed are missing, longer than 1023 characters or "
                 "damaged.");
        break;
    case Outcome::Restored:
        text = tr("The modification did not complete: the setup reported a failure. The product was "
                  "installed again as it was before.");
        break;
    case Outcome::NotRestored:
        text = tr("The modification did not complete, and the product could not be installed again as it "
                  "was before. Run the product's setup program to install it again.");
        break;
    default:
        text = tr("The operation did not complete: the setup reported a failure.");
        break;
    }
    if (!outcome.logPath.isEmpty())
        text += QLatin1Char(' ') + tr("The installation log is %1.").arg(outcome.logPath.toHtmlEscaped());
    message->setText(QStringLiteral("<html>") + text + QStringLiteral("</html>"));
}

void ConclusionPage::retranslate()
{
    showOutcome();
    restartButton->setText(tr("&Yes, I want to restart my computer now."));
    laterButton->setText(tr("&No, I will restart my computer later."));
    closing->setText(tr("Click Finish to exit wizard."));
}

void ConclusionPage::setVisible(bool visible)
{
    QWizardPage::setVisible(visible);
    QWizard *frame = wizard();
    if (!frame)
        return;
    frame->button(QWizard::CancelButton)->setEnabled(!visible);
    if (visible)
        frame->installEventFilter(escapeGuard);
    else
        frame->removeEventFilter(escapeGuard);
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
