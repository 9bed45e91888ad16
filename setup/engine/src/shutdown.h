#pragma once
// The engine's shutdown request. The wizard keeps a copy of its own with other report sites.
#include <windows.h>

#include "wtext.h"

// Asks the system to shut down Machine (null: this one), to restart afterwards when restart is set;
// Force closes applications without asking them to save. 0 when the system accepted the request, -1
// when the shutdown privilege could not be enabled (site 44), else the error of the refusal (site 45).
// The request returns at once: the shutdown proceeds while the caller goes on.
DWORD ShutdownSystem(LPWSTR Machine, BOOL Force, DWORD Timeout, LPWSTR Message, BOOL restart);
