#pragma once
// Page 1, reached for Modify only: the features to keep or install.
#include <QWizardPage>

class QLabel;

class FeaturesPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit FeaturesPage(QWidget *parent = nullptr);

    // The licence page comes next when the diagnostic tool is chosen now but was not installed before.
    int nextId() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *label;
};
