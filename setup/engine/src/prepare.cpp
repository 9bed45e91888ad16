// The preparation that every command shares: the run's folders. A failure is reported, its error
// becomes the result, and the run ends; a folder whose path would not fit is reported with the step
// that makes it.
#include "context.h"
#include "files.h"
#include "lenv.h"
#include "lerror.h"
#include "log.h"
#include "lproc.h"
#include "registry.h"

bool SetupContext::Prepare()
{
    if (!REPORT_FAILURE(LastError, 12, lEnv::GetVar(WSTR("TEMP"), WorkDir, MAX_BUF -1)) ||
        !REPORT_FAILURE(LastError, 12, Compose(WorkDir, {WorkDir, WSTR("\\OmbrevaltineSetup")})))
        return false;
    DeleteTree(WorkDir);
    if (!REPORT_FAILURE(LastError, 15, CREATE_DIRECTORY(WorkDir))) return false;
    Compose(TargetDir, {WorkDir});
    if (!REPORT_FAILURE(LastError, 22, lEnv::GetVar(WSTR("PROGRAMFILES"), ProgramFiles, MAX_BUF -1))) return false;
    if (!REPORT_FAILURE(LastError, 15, Compose(LogPath, {WorkDir, WSTR("\\installLog.txt")}))) return false;
    if (!REPORT_FAILURE(LastError, 28, lEnv::GetFolder(0X0017, OldStartMenu)) ||
        !REPORT_FAILURE(LastError, 28, Compose(OldStartMenu, {OldStartMenu, WSTR("\\Marlowen")})))
        return false;
    if (!REPORT_FAILURE(LastError, 31, lEnv::GetFolder(0X0017, StartMenu)) ||
        !REPORT_FAILURE(LastError, 31, Compose(StartMenu, {StartMenu, WSTR("\\Ombrevaltine")})))
        return false;
    if (!REPORT_FAILURE(LastError, 35, lEnv::GetVar(WSTR("SystemRoot"), SystemDir, MAX_BUF -1))) return false;
    if (!REPORT_FAILURE(LastError, 36, lEnv::GetVar(WSTR("windir"), WindowsDir, MAX_BUF -1))) return false;
    if (!REPORT_FAILURE(LastError, 35, Compose(SystemDir, {SystemDir, System.IsWow64() ? WSTR("\\SysWoW64") : WSTR("\\System32")})))
        return false;
    if (!REPORT_FAILURE(LastError, 47, lEnv::GetVar(WSTR("SystemRoot"), DriverDir, MAX_BUF -1))) return false;
    return REPORT_FAILURE(LastError, 47, Compose(DriverDir, {DriverDir, WSTR("\\System32\\Drivers")}));
}
