#include "patterns.h"

#include "files.h"
#include "log.h"
#include "lproc.h"
#include "registry.h"
#include "steps.h"

lProc::Result RunCommand(std::initializer_list<LPCWSTR> Parts)
{
    if (!Compose(CommandLine, Parts)) return lProc::Result::NotStarted(GetLastError());
    return lProc::Start(CommandLine);
}

lProc::Result RunAndLog(std::initializer_list<LPCWSTR> Parts)
{
    const lProc::Result result = RunCommand(Parts);
    if (CommandLine[0]) EchoToFile(CommandLine, LogPath);
    return result;
}

void KeepLanguageFiles(const StepEnv& Setup, std::initializer_list<LPCWSTR> Bases)
{
    const LPCWSTR language = Setup.StepLanguage();
    for (LPCWSTR base : Bases) {
        WCHAR file[MAX_BUF];
        if (Compose(file, {base, WSTR("_"), language, WSTR(".sres")})) MOVE_FILE(WSTR("sres"), WSTR("."), file);
    }
    DeleteTree(WSTR("sres"));
}

void WriteInternetShortcut(const StepEnv& Setup, LPCWSTR Name, LPCWSTR Program)
{
    SetCurrentDirectoryW(Setup.StartMenu);
    WCHAR file[MAX_BUF];
    WCHAR line[MAX_BUF];
    if (!Compose(file, {Name, WSTR(".url")})) return;
    // The lines are appended: a shortcut that an earlier run left would get a second section.
    DeleteFileW(file);
    EchoToFile(WSTR("[InternetShortcut]"), file);
    if (Compose(line, {WSTR("URL=file:"), Setup.TargetDir, WSTR("\\"), Program})) EchoToFile(line, file);
    EchoToFile(WSTR("IconIndex=0"), file);
    if (Compose(line, {WSTR("IconFile="), Setup.TargetDir, WSTR("\\"), Program})) EchoToFile(line, file);
}

void EnterArchitectureFolder(const StepEnv& Setup)
{
    SetCurrentDirectoryW(Setup.IsWow64() ? WSTR("x64") : WSTR("x86"));
}

bool EnterTargetDir(const StepEnv& Setup)
{
    return SetCurrentDirectoryW(Setup.TargetDir) != FALSE;
}

StepOutcome EnterProgramFolder(const StepEnv& Setup, LPCWSTR Id, bool Architecture)
{
    if (!Setup.TargetMissing()) {
        EnterTargetDir(Setup);
        return StepOutcome::Done();
    }
    SetCurrentDirectoryW(Setup.WorkDir);
    StepOutcome outcome;
    if (Id) {
        outcome = UnpackInto(Id, Setup.WorkDir);
        SetCurrentDirectoryW(Setup.WorkDir);
    }
    if (Architecture) EnterArchitectureFolder(Setup);
    return outcome;
}

void DeleteOrScheduleEach(std::initializer_list<LPCWSTR> Names)
{
    for (LPCWSTR name : Names) DeleteOrSchedule(name);
}

void DeleteLanguageFiles(LPCWSTR Base)
{
    WCHAR name[MAX_BUF];
    for (LPCWSTR language : ProductLanguages)
        if (Compose(name, {Base, WSTR("_"), language, WSTR(".sres")})) DeleteOrSchedule(name);
}

void RemoveStartMenuEntries(const StepEnv& Setup, std::initializer_list<LPCWSTR> Names)
{
    if (SetCurrentDirectoryW(Setup.StartMenu)) DeleteOrScheduleEach(Names);
    ScheduleDelete(Setup.StartMenu);
}

void RemoveGuiRuntime()
{
    DeleteOrScheduleEach({WSTR("pyside-python2.7.dll"), WSTR("QtCore.pyd"), WSTR("QtCore4.dll"), WSTR("QtGui.pyd"),
                          WSTR("QtGui4.dll"), WSTR("shiboken-python2.7.dll"), WSTR("__init__.py")});
    DeleteTree(WSTR("PySide"));
}

bool StavecourtInstalled(const StepEnv& Setup)
{
    WCHAR program[MAX_BUF];
    return Compose(program, {Setup.ProgramFiles, WSTR("\\Ombrevaltine\\Stavecourt\\Stavecourt.exe")}) &&
           PathExists(program);
}

DriverDirAccess::DriverDirAccess(const StepEnv& Setup) : setup(Setup), redirected(Setup.IsWow64())
{
    if (redirected) setup.System.DisableFsRedirection();
}

DriverDirAccess::~DriverDirAccess()
{
    if (redirected) setup.System.RevertFsRedirection();
}

void SetImageTypeValue(LPCWSTR Subkey, std::initializer_list<LPCWSTR> Data)
{
    WCHAR value[MAX_BUF];
    WCHAR key[MAX_BUF];
    if (!Compose(value, Data)) return;
    for (LPCWSTR type : {WSTR("mwf.kymntwiz\\"), WSTR("mwi.kymntwiz\\")})
        if (Compose(key, {type, Subkey})) SetStringValue(HKEY_CLASSES_ROOT, key, 0, value);
}
