#pragma once
// The tests' stand-in for what the wizard reaches through the setup engine (EngineCalls.h): the stored
// line and the Windows version of the installation a test plays, and recorders of the engine runs and
// of the restart requests.
#include <QList>
#include <QString>
#include <QStringList>

// readInstallString returns this line.
extern QString testStoredLine;
// isWindows2000 returns this.
extern bool testWindows2000;

struct EngineRun {
    QStringList args;  // the argument vector as the engine received it
    bool onMainThread;
};
// The engine runs so far, in order.
QList<EngineRun> engineRuns();
// While held, an engine run waits before it returns, as a long operation does.
void holdEngine(bool held);
// What the next engine runs report, in order: 0 done, a positive site a failed step, a negative one
// (-site) a refusal; a run that failed leaves the log C:\Temp\run<N>.log, N its place. A run beyond
// them is done.
void setEngineResults(const QList<int> &results);
// restartComputer calls so far.
int restartRequests();

// Back to no stored line, version 6.1, nothing recorded, the engine not held and every run done.
void resetFakeEngine();
