// The restart offered on the last page. The wizard keeps its own copy of the shutdown request, with
// report sites of its own (35, 36); the engine's power action has another.
#include "EngineCalls.h"

#include "engine/lerror.h"
#include "engine/power.h"

namespace {

// Asks Windows to shut down, and to restart when `restart`: 0 when the request was accepted, -1 when
// the privilege could not be enabled, else the error of the refusal.
DWORD ShutdownSystem(LPWSTR Machine, BOOL Force, DWORD Timeout, LPWSTR Message, BOOL restart)
{
    if (REPORT_FAILURE(ZeroExpected, 35, Enable_SE_SHUTDOWN_NAME()) != 0)
        return DWORD(-1);
    if (!REPORT_FAILURE(LastError, 36, InitiateSystemShutdown(Machine, Message, Timeout, Force, restart)))
        return GetLastError();
    return 0;
}

}  // namespace

void restartComputer()
{
    ShutdownSystem(nullptr, FALSE, 0, nullptr, TRUE);
}
