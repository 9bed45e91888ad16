#pragma once
// Processes, the command line and waiting.
#include "win32/base.h"

HANDLE WINAPI GetCurrentProcess();
DWORD WINAPI GetCurrentProcessId();
