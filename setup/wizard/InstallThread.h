#pragma once
// The thread on which the setup engine runs the chosen operation, so that the window stays responsive.
// It reads `operation`, `engineArgs` and `restoreArgs`, which no page can change while it runs, and
// writes `outcome`, which the conclusion page reads once the thread has finished.
#include <QThread>

class InstallThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

protected:
    // Modify first removes the product in modification mode; then the engine runs `engineArgs`. When
    // that install fails, the product is installed again as it was stored (`restoreArgs`), so that a
    // modification never leaves it removed.
    void run() override;
};
