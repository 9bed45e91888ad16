#pragma once
// The window of the Uninstall program: a wizard holding the six pages of the maintenance dialogue.
// It decides nothing itself; the pages steer the path through their next-page rules.
#include <QWizard>

class UninstallWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId {
        ModePageId = 0,
        FeaturesPageId = 1,
        MWDiagEULAPageId = 2,
        InstallPageId = 3,
        ProgressPageId = 4,
        ConclusionPageId = 5,
    };

    explicit UninstallWizard(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
};
