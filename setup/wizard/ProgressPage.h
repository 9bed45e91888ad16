#pragma once
// Page 4: runs the chosen operation and moves on to the conclusion page when it has finished.
#include <QWizardPage>

class QLabel;

class ProgressPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ProgressPage(QWidget *parent = nullptr);

    // Nothing may interrupt the operation: Back and Cancel are off while the page shows.
    void setVisible(bool visible) override;

    int nextId() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *label;
};
