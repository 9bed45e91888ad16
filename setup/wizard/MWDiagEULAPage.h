#pragma once
// Page 2: the diagnostic tool's licence agreement, shown when that tool is newly chosen. Next stays
// disabled until the user accepts; a Print button prints the agreement while the page is shown.
#include <QWizardPage>

class QLabel;
class QRadioButton;
class QTextEdit;

class MWDiagEULAPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit MWDiagEULAPage(QWidget *parent = nullptr);

    // The wizard's first custom button is this page's Print button: it exists only while the page shows.
    void setVisible(bool visible) override;
    // Loads the licence text again on every visit.
    void initializePage() override;
    int nextId() const override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    // Prints the agreement on a printer that the user picks in the print dialog.
    void printButtonClicked();

private:
    void retranslate();

    QLabel *label;
    QTextEdit *textView;
    QRadioButton *acceptButton;
    QRadioButton *declineButton;
};
