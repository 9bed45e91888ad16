#pragma once
// Thread error codes, the system's error constants and message texts.
#include "win32/base.h"

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD code);

#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_INVALID_FLAGS 1004L
