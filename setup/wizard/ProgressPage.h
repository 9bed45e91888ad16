#pragma once
// Page 4: turns the user's choices into the setup engine's arguments, runs the engine on the install
// thread while the window stays responsive, and moves on to the conclusion page when it has finished.
#include <QWizardPage>

#include <memory>

class InstallThread;
class QLabel;
class QProgressBar;

class ProgressPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ProgressPage(QWidget *parent = nullptr);
    // Waits for a running engine: the process never ends in the middle of an operation.
    ~ProgressPage() override;

    // Nothing may interrupt the operation: Back and Cancel are off while the page shows.
    void setVisible(bool visible) override;
    // Builds engineArgs from the chosen operation and starts the install thread, unless what is known
    // beforehand refuses the operation; the page then completes at once without running anything.
    void initializePage() override;
    // Next stays disabled while the engine runs.
    bool isComplete() const override;
    int nextId() const override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    // The install thread has finished, or never started: the page completes and the wizard moves on.
    void installComplete();

private:
    void retranslate();

    QLabel *label;
    QProgressBar *progressBar;
    QObject *closeGuard;
    bool complete = false;
    std::unique_ptr<InstallThread> thread;
};
