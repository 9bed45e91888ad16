#pragma once
// Page 3, the commit page: the last stop before the machine is changed. Its forward button starts the
// operation, and from then on the user cannot go back.
#include <QWizardPage>

class QLabel;

class InstallPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit InstallPage(QWidget *parent = nullptr);

    // Shows the commit button as "&Next", like the forward button of every other page.
    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *label;
};
