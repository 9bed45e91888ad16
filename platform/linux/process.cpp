// Processes of the machine.
#include <windows.h>

#include <unistd.h>

HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
