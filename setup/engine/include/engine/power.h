#pragma once
// The power action: the shutdown privilege that every restart or shutdown request needs.
#include <windows.h>

#include "wtext.h"

// Enables SeShutdownPrivilege in the process's token: 0 when the process holds it enabled afterwards,
// else a Windows error code (1300 when the account lacks it). Each failed step is reported.
DWORD Enable_SE_SHUTDOWN_NAME();
