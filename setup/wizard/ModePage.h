#pragma once
// Page 0: reads what is installed from the argument line stored at installation, switches to that
// installation's language and asks for the operation: Modify, Repair or Uninstall.
#include <QWizardPage>

class QLabel;
class QRadioButton;

class ModePage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ModePage(QWidget *parent = nullptr);

    void initializePage() override;
    // Next records the chosen operation; nextId only answers.
    bool validatePage() override;
    int nextId() const override;

    // Takes the stored argument line over into the shared state: its elements, its OMIT values, the
    // diagnostic tool choice, and its LANG elements, each applied in turn. A line without the stored
    // form is taken as missing.
    static void applyInstallString(const QString &stored);

protected:
    // The keyboard starts on the checked choice, so that Space keeps it.
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QString checkedOperation() const;

    QLabel *banner;
    QLabel *prompt;
    QRadioButton *modifyButton;
    QRadioButton *repairButton;
    QRadioButton *uninstallButton;
};
