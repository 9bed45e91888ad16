/*
 * Keeps the last error code per thread, starting at 0, so threads do not overwrite each other's.
 */
#include <windows.h>

namespace {
thread_local DWORD lastError = 0;
}

DWORD WINAPI GetLastError() { return lastError; }

void WINAPI SetLastError(DWORD code) { lastError = code; }
