#include "patterns.h"

#include "files.h"
#include "lcomponent.h"
#include "log.h"
#include "lproc.h"
#include "registry.h"
#include "steps.h"

unsigned RunCommand(std::initializer_list<LPCWSTR> Parts)
{
    if (!Compose(CommandLine, Parts)) return GetLastError();
    return lProc::Start(CommandLine);
}

unsigned RunAndLog(std::initializer_list<LPCWSTR> Parts)
{
    const unsigned result = RunCommand(Parts);
    if (CommandLine[0]) EchoToFile(CommandLine, LogPath);
    return result;
}

void KeepLanguageFiles(SetupContext& Setup, std::initializer_list<LPCWSTR> Bases)
{
    const LPCWSTR language = Setup.StepLanguage();
    for (LPCWSTR base : Bases) {
        WCHAR file[MAX_BUF];
        if (Compose(file, {base, WSTR("_"), language, WSTR(".sres")})) MOVE_FILE(WSTR("sres"), WSTR("."), file);
    }
    DeleteTree(WSTR("sres"));
}

void WriteInternetShortcut(SetupContext& Setup, LPCWSTR Name, LPCWSTR Program)
{
    SetCurrentDirectoryW(Setup.StartMenu);
    WCHAR file[MAX_BUF];
    WCHAR line[MAX_BUF];
    if (!Compose(file, {Name, WSTR(".url")})) return;
    EchoToFile(WSTR("[InternetShortcut]"), file);
    if (Compose(line, {WSTR("URL=file:"), Setup.TargetDir, WSTR("\\"), Program})) EchoToFile(line, file);
    EchoToFile(WSTR("IconIndex=0"), file);
    if (Compose(line, {WSTR("IconFile="), Setup.TargetDir, WSTR("\\"), Program})) EchoToFile(line, file);
}

void EnterArchitectureFolder(SetupContext& Setup)
{
    SetCurrentDirectoryW(Setup.IsWow64() ? WSTR("x64") : WSTR("x86"));
}

bool EnterTargetDir(SetupContext& Setup)
{
    return SetCurrentDirectoryW(Setup.TargetDir) != FALSE;
}

void EnterProgramFolder(SetupContext& Setup, LPCWSTR Id, bool Architecture)
{
    if (!Setup.TargetMissing()) {
        EnterTargetDir(Setup);
        return;
    }
    SetCurrentDirectoryW(Setup.WorkDir);
    if (Id) {
        lComponent::Unpack(Id, Setup.WorkDir);
        SetCurrentDirectoryW(Setup.WorkDir);
    }
    if (Architecture) EnterArchitectureFolder(Setup);
}

void DeleteOrScheduleEach(std::initializer_list<LPCWSTR> Names)
{
    for (LPCWSTR name : Names) DeleteOrSchedule(name);
}

void DeleteLanguageFiles(LPCWSTR Base)
{
    WCHAR name[MAX_BUF];
    for (LPCWSTR suffix : LanguageSuffixes)
        if (Compose(name, {Base, suffix})) DeleteOrSchedule(name);
}

void RemoveStartMenuEntries(SetupContext& Setup, std::initializer_list<LPCWSTR> Names)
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

bool StavecourtInstalled(SetupContext& Setup)
{
    WCHAR program[MAX_BUF];
    return Compose(program, {Setup.ProgramFiles, WSTR("\\Ombrevaltine\\Stavecourt\\Stavecourt.exe")}) &&
           PathExists(program);
}

DriverDirAccess::DriverDirAccess(SetupContext& Setup) : setup(Setup), redirected(Setup.IsWow64())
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
