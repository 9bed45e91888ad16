#pragma once
// The power action: the shutdown privilege and the shutdown request, shared by the engine's power
// action and the wizard's restart, each with report sites of its own.
#include <windows.h>

#include "wtext.h"

// Enables SeShutdownPrivilege in the process's token: 0 when the process holds it enabled afterwards,
// else a Windows error code (1300 when the account lacks it). Each failed step is reported.
DWORD Enable_SE_SHUTDOWN_NAME();

// Asks the system to shut down Machine (null: this one), to restart afterwards when restart is set;
// Force closes applications without asking them to save. 0 when the system accepted the request, -1
// when the shutdown privilege could not be enabled (reported at PrivilegeSite), else the error of the
// refusal (reported at RequestSite). The request returns at once: the shutdown proceeds meanwhile.
DWORD RequestShutdown(int PrivilegeSite, int RequestSite, LPWSTR Machine, BOOL Force, DWORD Timeout, LPWSTR Message,
                      BOOL restart);
