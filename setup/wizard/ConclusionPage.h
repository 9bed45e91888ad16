#pragma once
// Page 5, the last page: reports how the operation ended and offers a restart, chosen beforehand only
// when every engine run completed.
#include <QWizardPage>

class QLabel;
class QRadioButton;

class ConclusionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ConclusionPage(QWidget *parent = nullptr);

    // Shows the operation's outcome.
    void initializePage() override;
    // The operation is over: Cancel is off and Escape does nothing while the page shows, so Finish or
    // the window's close button is the way out.
    void setVisible(bool visible) override;
    // Finish: restarts the computer when the user keeps the restart choice; always lets the wizard close.
    // Closing the window does not come here, so it never restarts.
    bool validatePage() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showOutcome();

    QLabel *banner;
    QLabel *heading;
    QLabel *message;
    QRadioButton *restartButton;
    QRadioButton *laterButton;
    QLabel *closing;
    QObject *escapeGuard;
};
