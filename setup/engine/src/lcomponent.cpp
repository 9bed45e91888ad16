#include "lcomponent.h"

#include "console.h"
#include "files.h"
#include "lerror.h"
#include "lfile.h"
#include "log.h"
#include "lproc.h"
#include "wbuf.h"

unsigned lComponent::Extract(LPCWSTR Component)
{
    WCHAR QuotedComponent[MAX_BUF];
    WCHAR FullPath[MAX_BUF];
    if (!Compose(QuotedComponent, {WSTR("\""), Component, WSTR("\"")}) ||
        !Compose(FullPath, {Component, WSTR(".bale")}))
        return GetLastError();

    lFile File;
    if (!REPORT_FAILURE(LastErrorIfSet, 30, File.Create(FullPath, CREATE_ALWAYS)))
        return GetLastError() ? GetLastError() : ERROR_INVALID_HANDLE;

    DWORD Size = 0;
    LPVOID cmpnt;
    SetLastError(0);
    if (!REPORT_FAILURE(LastError, 33, cmpnt = lResource::Find(QuotedComponent, WSTR("BALE"), &Size)))
        return GetLastError() ? GetLastError() : ERROR_RESOURCE_NAME_NOT_FOUND;
    if (!REPORT_FAILURE(LastError, 35, File.Write((BYTE*)cmpnt, Size))) return GetLastError();
    return 0;
}

int lComponent::Unpack(LPCWSTR Component, LPCWSTR Destination)
{
    // Nothing is unpacked unless the staging folder is current: the steps below work relative to it.
    if (!CREATE_DIRECTORY(Component) || !SetCurrentDirectoryW(Component)) return -1;
    if (REPORT_FAILURE(ZeroExpected, 251, lComponent::Extract(Component)) != 0) return -1;

    // The extractor keeps every entry inside the current folder: it drops ".." and drive or root
    // prefixes from entry paths and refuses links that point out of it.
    if (!Compose(CommandLine, {WSTR("cmd.exe /q /c ..\\bale.exe x "), Component, WSTR(".bale"), WSTR(" >> \""), LogPath,
                               WSTR("\" 2>>&1")}))
        return -1;
    EchoToFile(CommandLine, LogPath);
    if (!REPORT_FAILURE(ZeroExpected, 260, lProc::Start(CommandLine)).Succeeded()) return -1;

    WCHAR Archive[MAX_BUF];
    Compose(Archive, {Component, WSTR(".bale")});
    DeleteFileW(Archive);
    SetCurrentDirectoryW(WSTR(".."));
    MOVE_DIRECTORY(Component, Destination);
    DeleteTree(Component);
    return 0;
}

namespace {

BOOL CALLBACK WriteComponentName(HMODULE, LPCWSTR, LPWSTR Name, LONG_PTR)
{
    // Numbered resources have no name to write.
    if (!IS_INTRESOURCE(Name)) WriteLine(Stream::Out, Name);
    return TRUE;
}

}  // namespace

int ListComponents()
{
    return EnumResourceNamesW(0, WSTR("BALE"), WriteComponentName, 0) ? 0 : -1;
}

bool PlaceExtractor(LPCWSTR WorkDir)
{
    if (REPORT_FAILURE(ZeroExpected, 254, lComponent::Extract(WSTR("BALE"))) != 0) return false;
    RenameFile(WSTR("BALE.bale"), WSTR("BALE.exe"));
    WCHAR Copy[MAX_BUF];
    if (Compose(Copy, {WorkDir, WSTR("\\BALE.exe")})) CopyFileW(WSTR("BALE.exe"), Copy, FALSE);
    return true;
}
