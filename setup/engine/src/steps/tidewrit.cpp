// TIDEWRIT: the volume shadow copy writer service.
#include "files.h"
#include "lproc.h"
#include "registry.h"
#include "steps.h"

#include "patterns.h"

StepOutcome InstallTidewrit(const StepEnv& Setup)
{
    StopService(WSTR("TIDEWRIT"));
    // Earlier versions kept the writer in the system folder.
    WCHAR earlier[MAX_BUF];
    if (Compose(earlier, {Setup.SystemDir, WSTR("\\Tidewrit.exe")})) DeleteOrSchedule(earlier);
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("TIDEWRIT")); unpacked.Failed()) return unpacked;
    EnterArchitectureFolder(Setup);
    MOVE_FILE(WSTR("."), Setup.TargetDir, WSTR("Tidewrit.exe"));
    EnterTargetDir(Setup);
    RunCommand({WSTR("Tidewrit /Service")});
    StartService(WSTR("TIDEWRIT"));
    DeleteTree(WSTR("x64"));
    DeleteTree(WSTR("x86"));
    return StepOutcome::Done();
}

StepOutcome RemoveTidewrit(const StepEnv& Setup)
{
    StopService(WSTR("TIDEWRIT"));
    const StepOutcome programs = EnterProgramFolder(Setup, WSTR("TIDEWRIT"), true);
    RunCommand({WSTR("Tidewrit /Unregister")});
    DeleteKey(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\services\\TIDEWRIT"));
    if (EnterTargetDir(Setup)) DeleteOrSchedule(WSTR("Tidewrit.exe"));
    return programs;
}
