// TIDEWRIT: the volume shadow copy writer service.
#include "engine/files.h"
#include "engine/lproc.h"
#include "engine/steps.h"

#include "patterns.h"

void InstallTidewrit(SetupContext& Setup)
{
    StopService(WSTR("TIDEWRIT"));
    // Earlier versions kept the writer in the system folder.
    WCHAR earlier[MAX_BUF];
    if (Compose(earlier, {Setup.SystemDir, WSTR("\\Tidewrit.exe")})) DeleteOrSchedule(earlier);
    Setup.Unpack(WSTR("TIDEWRIT"));
    EnterArchitectureFolder(Setup);
    MOVE_FILE(WSTR("."), Setup.TargetDir, WSTR("Tidewrit.exe"));
    EnterTargetDir(Setup);
    RunCommand({WSTR("Tidewrit /Service")});
    StartService(WSTR("TIDEWRIT"));
    DeleteTree(WSTR("x64"));
    DeleteTree(WSTR("x86"));
}
