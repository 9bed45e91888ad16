#include "patterns.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/lproc.h"
#include "engine/registry.h"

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

void EnterTargetDir(SetupContext& Setup)
{
    SetCurrentDirectoryW(Setup.TargetDir);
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
