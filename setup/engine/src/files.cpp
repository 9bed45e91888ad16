#include "files.h"

#include <shlobj.h>

#include "lerror.h"
#include "log.h"

bool PathExists(LPCWSTR Path)
{
    return GetFileAttributesW(Path) != INVALID_FILE_ATTRIBUTES;
}

bool FullPath(LPCWSTR Path, LPWSTR OutPath, DWORD Size)
{
    const DWORD length = GetFullPathNameW(Path, Size, OutPath, 0);
    if (length >= Size) SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return length > 0 && length < Size;
}

bool CREATE_DIRECTORY(LPCWSTR Path)
{
    if (PathExists(Path)) return true;
    WCHAR OutPath[MAX_PATH + 2];
    if (!REPORT_FAILURE(LastError, 98, FullPath(Path, OutPath, MAX_PATH + 2))) return false;
    return REPORT_FAILURE(ErrorCode, 99, SHCreateDirectoryEx(NULL, OutPath, NULL)) == 0;
}

bool MOVE_FILE(LPCWSTR SourceDir, LPCWSTR DestDir, LPCWSTR FileName, DWORD Flags)
{
    WCHAR Cur_File[MAX_BUF];
    WCHAR New_File[MAX_BUF];
    if (!Compose(Cur_File, {SourceDir, WSTR("\\"), FileName}) || !Compose(New_File, {DestDir, WSTR("\\"), FileName}))
        return false;
    EchoToFile(New_File, LogPath);
    if (MoveFileExW(Cur_File, New_File, Flags | MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || Flags != MOVEFILE_COPY_ALLOWED) return true;

    // The target is in use: park the new file and replace the target at the next restart.
    if (!Compose(CommandLine, {DestDir, WSTR("\\tmp\\")})) return false;
    CREATE_DIRECTORY(CommandLine);
    if (!Compose(CommandLine, {CommandLine, FileName})) return false;
    if (!REPORT_FAILURE(LastError, 219, MoveFileEx(Cur_File, CommandLine, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING)))
        return false;
    return REPORT_FAILURE(LastError, 222, MoveFileEx(CommandLine, New_File, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
}

bool MOVE_DIRECTORY(LPCWSTR Source, LPCWSTR Dest, BOOL FailIfExists)
{
    CreateDirectoryW(Dest, 0);
    WCHAR Pattern[MAX_BUF];
    if (!Compose(Pattern, {Source, WSTR("\\*")})) return false;
    WIN32_FIND_DATAW ffd;
    HANDLE hFind = FindFirstFileW(Pattern, &ffd);
    if (!REPORT_FAILURE(LastError, 152, hFind != INVALID_HANDLE_VALUE)) return false;

    bool moved = true;
    do {
        const utf16::View name(ffd.cFileName);
        if (name == WSTR(".") || name == WSTR("..")) continue;
        if (ffd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            WCHAR SourcePath[MAX_BUF];
            WCHAR DestPath[MAX_BUF];
            moved = Compose(SourcePath, {Source, WSTR("\\"), ffd.cFileName}) &&
                    Compose(DestPath, {Dest, WSTR("\\"), ffd.cFileName}) &&
                    REPORT_FAILURE(LastError, 172, MOVE_DIRECTORY(SourcePath, DestPath, FailIfExists));
        } else {
            moved = REPORT_FAILURE(LastError, 176, MOVE_FILE(Source, Dest, ffd.cFileName));
        }
    } while (moved && FindNextFileW(hFind, &ffd));
    FindClose(hFind);
    return moved;
}

void DeleteOrSchedule(LPCWSTR Path)
{
    if (PathExists(Path) && !DeleteFileW(Path)) MoveFileExW(Path, 0, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
}

bool ScheduleDelete(LPCWSTR Path)
{
    return MoveFileExW(Path, 0, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool RenameFile(LPCWSTR Source, LPCWSTR Dest)
{
    return MoveFileExW(Source, Dest, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING) != FALSE;
}
