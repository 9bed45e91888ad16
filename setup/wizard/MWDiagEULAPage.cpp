#include "MWDiagEULAPage.h"

#include "UninstallWizard.h"

#include "utf16.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

MWDiagEULAPage::MWDiagEULAPage(QWidget *parent)
    : QWizardPage(parent)
    , label(new QLabel(this))
    , textView(new QTextEdit(this))
    , acceptButton(new QRadioButton(this))
    , declineButton(new QRadioButton(this))
{
    // Wrapped, so that its longest translation does not widen the window on this page alone.
    label->setWordWrap(true);
    textView->setReadOnly(true);
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    declineButton->setObjectName(QStringLiteral("declineButton"));
    declineButton->setChecked(true);
    // The trailing asterisk makes the field mandatory: Next is enabled only while the button is checked.
    registerField(QStringLiteral("acceptMWDiagEULARadioButton*"), acceptButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(textView);
    layout->addWidget(acceptButton);
    layout->addWidget(declineButton);

    retranslate();
}

void MWDiagEULAPage::retranslate()
{
    setTitle(tr("MWDiagnostic License Agreement"));
    setSubTitle(tr("Please read the following license agreement."));
    label->setText(tr("Installation of the MWDiagnostic Tool requires acceptance of this additional "
                      "license agreement.\nPlease read and accept the license agreement, or deselect "
                      "MWDiagnostic installation."));
    acceptButton->setText(tr("I &accept the terms of the license agreement."));
    declineButton->setText(tr("I &do not accept the terms of the license agreement."));
}

void MWDiagEULAPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}

void MWDiagEULAPage::initializePage()
{
    QFile file(QStringLiteral(":/MWDiagEULA.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;  // the view keeps what it holds
    // The agreement is 8-bit text in the Windows-1252 code page, whatever the system's encoding.
    const utf16::String text = utf16::FromCp1252(file.readAll().toStdString());
    // WCHAR is wchar_t on Windows and char16_t elsewhere; both are UTF-16 units.
    textView->setText(QString::fromUtf16(reinterpret_cast<const char16_t *>(text.data()), qsizetype(text.size())));
}

void MWDiagEULAPage::setVisible(bool visible)
{
    QWizardPage::setVisible(visible);
    QWizard *frame = wizard();
    if (!frame)
        return;
    if (visible) {
        frame->setButtonText(QWizard::CustomButton1, tr("&Print"));
        frame->setOption(QWizard::HaveCustomButton1, true);
        connect(frame, &QWizard::customButtonClicked, this, &MWDiagEULAPage::printButtonClicked,
                Qt::UniqueConnection);
    } else {
        frame->setOption(QWizard::HaveCustomButton1, false);
        disconnect(frame, &QWizard::customButtonClicked, this, &MWDiagEULAPage::printButtonClicked);
    }
}

void MWDiagEULAPage::printButtonClicked()
{
    // A new printer for every print, released when the print is done.
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        textView->document()->print(&printer);
}

int MWDiagEULAPage::nextId() const
{
    return UninstallWizard::InstallPageId;
}
