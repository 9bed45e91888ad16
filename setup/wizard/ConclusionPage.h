#pragma once
// Page 5, the last page: reports that the operation is complete and offers a restart.
#include <QWizardPage>

class QLabel;
class QRadioButton;

class ConclusionPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ConclusionPage(QWidget *parent = nullptr);

    // The operation is done: Cancel is off while the page shows, so Finish is the way out.
    void setVisible(bool visible) override;
    // Finish: restarts the computer when the user keeps the restart choice; always lets the wizard close.
    // Closing the window does not come here, so it never restarts.
    bool validatePage() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *banner;
    QLabel *heading;
    QLabel *message;
    QRadioButton *restartButton;
    QRadioButton *laterButton;
    QLabel *closing;
};
