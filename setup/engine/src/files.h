#pragma once
// File-system operations of the engine. Files in use are parked and replaced at the next restart;
// files that cannot be deleted are deleted then.
#include <windows.h>

#include "wtext.h"

bool PathExists(LPCWSTR Path);
// Absolute form of Path into OutPath of Size characters.
bool FullPath(LPCWSTR Path, LPWSTR OutPath, DWORD Size);
// Creates Path with its missing parents; true when it exists afterwards.
bool CREATE_DIRECTORY(LPCWSTR Path);
// Moves SourceDir\FileName to DestDir\FileName, logging the destination. A target in use is replaced
// at the next restart: the new file waits in DestDir\tmp\. A missing source counts as success.
bool MOVE_FILE(LPCWSTR SourceDir, LPCWSTR DestDir, LPCWSTR FileName, DWORD Flags = MOVEFILE_COPY_ALLOWED);
// Moves the tree under Source into Dest file by file; the emptied source folders stay.
bool MOVE_DIRECTORY(LPCWSTR Source, LPCWSTR Dest, BOOL FailIfExists = FALSE);
// Deletes Path when it exists, or schedules its deletion at the next restart when it cannot.
void DeleteOrSchedule(LPCWSTR Path);
// Deletes a file or an empty folder at the next restart.
bool ScheduleDelete(LPCWSTR Path);
// Moves a file, copying across volumes and replacing an existing target.
bool RenameFile(LPCWSTR Source, LPCWSTR Dest);
