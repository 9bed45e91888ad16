#pragma once
// The thread on which the setup engine runs the chosen operation, so that the window stays responsive.
// It reads `operation` and `engineArgs`, which no page can change while it runs.
#include <QThread>

class InstallThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

protected:
    // Modify first removes the product in modification mode; then the engine runs `engineArgs`. The
    // engine's results are not used: its installation log is the account of the run.
    void run() override;
};
