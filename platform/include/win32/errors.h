#pragma once
// Thread error codes, the system's error constants and message texts.
#include "win32/base.h"

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD code);
