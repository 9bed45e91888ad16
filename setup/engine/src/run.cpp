#include "engine/context.h"
#include "engine/files.h"
#include "engine/lcomponent.h"
#include "engine/lenv.h"
#include "engine/lerror.h"
#include "engine/log.h"
#include "engine/lproc.h"
#include "engine/options.h"
#include "engine/setup_engine.h"

namespace {

const LPCWSTR ProductUninstallKey = WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen");

}  // namespace

int RunSetupCommand(const WCHAR* const* Argv, int Argc)
{
    static const struct {
        LPCWSTR word;
        SetupContext::Command command;
    } commands[] = {
        {WSTR("List"), SetupContext::Command::List},
        {WSTR("Help"), SetupContext::Command::Help},
        {WSTR("Extract"), SetupContext::Command::Extract},
        {WSTR("Install"), SetupContext::Command::Install},
        {WSTR("Uninstall"), SetupContext::Command::Uninstall},
    };
    for (const auto& entry : commands) {
        if (Argc < 2 || !utf16::EqualIgnoreCase(Argv[1], entry.word)) continue;
        SetupContext context(Argv, Argc);
        context.command = entry.command;
        return context.Run();
    }
    PrintHelp();
    return -1;
}

// The steps that every command shares. A failure is reported, its error becomes the result, and the
// run ends.
bool SetupContext::Prepare()
{
    if (!REPORT_FAILURE(LastError, 12, lEnv::GetVar(WSTR("TEMP"), WorkDir, MAX_BUF -1)) ||
        !Compose(WorkDir, {WorkDir, WSTR("\\OmbrevaltineSetup")}))
        return false;
    DeleteTree(WorkDir);
    if (!REPORT_FAILURE(LastError, 15, CREATE_DIRECTORY(WorkDir))) return false;
    Compose(TargetDir, {WorkDir});
    if (!REPORT_FAILURE(LastError, 22, lEnv::GetVar(WSTR("PROGRAMFILES"), ProgramFiles, MAX_BUF -1))) return false;
    if (!Compose(LogPath, {WorkDir, WSTR("\\installLog.txt")})) return false;
    if (!REPORT_FAILURE(LastError, 28, lEnv::GetFolder(0X0017, OldStartMenu)) ||
        !Compose(OldStartMenu, {OldStartMenu, WSTR("\\Marlowen")}))
        return false;
    if (!REPORT_FAILURE(LastError, 31, lEnv::GetFolder(0X0017, StartMenu)) ||
        !Compose(StartMenu, {StartMenu, WSTR("\\Ombrevaltine")}))
        return false;
    if (!REPORT_FAILURE(LastError, 35, lEnv::GetVar(WSTR("SystemRoot"), SystemDir, MAX_BUF -1))) return false;
    if (!REPORT_FAILURE(LastError, 36, lEnv::GetVar(WSTR("windir"), WindowsDir, MAX_BUF -1))) return false;
    if (!Compose(SystemDir, {SystemDir, System.IsWow64() ? WSTR("\\SysWoW64") : WSTR("\\System32")})) return false;
    if (!REPORT_FAILURE(LastError, 47, lEnv::GetVar(WSTR("SystemRoot"), DriverDir, MAX_BUF -1))) return false;
    return Compose(DriverDir, {DriverDir, WSTR("\\System32\\Drivers")});
}

// Uninstall reads the installation folder from the product's uninstall entry; false when the product
// is not installed.
bool SetupContext::ReadInstalledTarget()
{
    if (!Exists(HKEY_LOCAL_MACHINE, ProductUninstallKey)) {
        EchoToFile(WSTR("Product is not installed"), LogPath);
        lError::ReportValue(WSTR("Product is not installed"), -1, 220);
        return false;
    }
    WCHAR installed[MAX_BUF] = {};
    if (QueryValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("TargetDir"), REG_SZ, (LPBYTE)installed,
                   sizeof installed - sizeof(WCHAR)) &&
        installed[0])
        Compose(TargetDir, {installed});
    return true;
}

// The quoted elements of the run, as logged and stored for later repairs; passwords are left out.
void SetupContext::BuildInstallLine()
{
    InstallLine[0] = 0;
    for (int i = 0; i < Argc; ++i)
        if (!IsSecretElement(Argv[i])) Compose(InstallLine, {InstallLine, WSTR("'"), Argv[i], WSTR("' ")});
    if (!FindOption(Argc, Argv, WSTR("LANG"))) Compose(InstallLine, {InstallLine, WSTR("'LANG="), Language, WSTR("' ")});
    if (!FindOption(Argc, Argv, WSTR("TARGET")))
        Compose(InstallLine, {InstallLine, WSTR("'TARGET="), TargetDir, WSTR("' ")});
    EchoToFile(InstallLine, LogPath);
}

void SetupContext::ExtractDocuments()
{
    SetCurrentDirectoryW(WorkDir);
    lComponent::Unpack(WSTR("DOCS"), WorkDir);
    SetCurrentDirectoryW(WorkDir);
    lComponent::Unpack(WSTR("DIAGNOSTICS"), WorkDir);
}

// The end of Install and Uninstall: the log goes with the installation, the extractor and the work
// folder go.
void SetupContext::EndRun()
{
    if (command == Command::Install) {
        SetCurrentDirectoryW(WorkDir);
        WCHAR logs[MAX_BUF];
        if (Compose(logs, {TargetDir, WSTR("\\Logs")})) MOVE_FILE(WSTR("."), logs, WSTR("installLog.txt"));
    }
    SetCurrentDirectoryW(TargetDir);
    DeleteOrSchedule(WSTR("BALE.exe"));
    DeleteTree(WorkDir);
}

int SetupContext::Run()
{
    if (!Prepare()) return GetLastError() ? int(GetLastError()) : -1;

    if (command == Command::Help) return PrintHelp();
    if (command == Command::List) return ListComponents();

    if (command == Command::Uninstall && !ReadInstalledTarget()) return Result = -1;

    // Every later step works relative to TargetDir: a run that cannot enter it goes no further.
    if (!SetCurrentDirectoryW(TargetDir)) {
        lError::Report(TargetDir, GetLastError(), 254);
        return Result = -1;
    }
    if (!PlaceExtractor(WorkDir)) return Result = -1;

    if (command == Command::Install) BuildInstallLine();

    if (command == Command::Extract) {
        ExtractDocuments();
        return 0;
    }

    EndRun();
    return Result;
}
