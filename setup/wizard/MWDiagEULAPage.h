#pragma once
// Page 2: the diagnostic tool's licence agreement, shown when that tool is newly chosen.
#include <QWizardPage>

class QLabel;

class MWDiagEULAPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit MWDiagEULAPage(QWidget *parent = nullptr);

    int nextId() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *label;
};
