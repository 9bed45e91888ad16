#include "FakeEngine.h"

#include "EngineCalls.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <atomic>

QString testStoredLine;
bool testWindows2000 = false;

namespace {

QMutex runsMutex;
QList<EngineRun> runs;
std::atomic<bool> engineHeld = false;
QList<int> results;  // guarded by runsMutex
int restarts = 0;

}  // namespace

QString readInstallString()
{
    return testStoredLine;
}

bool isWindows2000()
{
    return testWindows2000;
}

EngineOutcome runSetupCommand(const char16_t *const *argv, int argc)
{
    EngineRun run{{}, QThread::currentThread() == QCoreApplication::instance()->thread()};
    for (int i = 0; i < argc; ++i)
        run.args << QString::fromUtf16(argv[i]);
    int result = 0;
    qsizetype place = 0;
    {
        const QMutexLocker lock(&runsMutex);
        runs << run;
        place = runs.size();
        if (!results.isEmpty())
            result = results.takeFirst();
    }
    while (engineHeld)
        QThread::msleep(2);
    EngineOutcome outcome;
    if (result != 0) {
        outcome.kind = result > 0 ? EngineOutcome::StepFailed : EngineOutcome::Refused;
        outcome.site = result > 0 ? result : -result;
    }
    outcome.logPath = QString("C:\\Temp\\run%1.log").arg(place);
    return outcome;
}

void restartComputer()
{
    ++restarts;
}

QList<EngineRun> engineRuns()
{
    const QMutexLocker lock(&runsMutex);
    return runs;
}

void holdEngine(bool held)
{
    engineHeld = held;
}

void setEngineResults(const QList<int> &next)
{
    const QMutexLocker lock(&runsMutex);
    results = next;
}

int restartRequests()
{
    return restarts;
}

void resetFakeEngine()
{
    testStoredLine.clear();
    testWindows2000 = false;
    const QMutexLocker lock(&runsMutex);
    runs.clear();
    results.clear();
    engineHeld = false;
    restarts = 0;
}
