// The restart offered on the last page: the engine's shutdown request, with the wizard's own report
// sites (35, 36); the engine's power action has others.
#include "EngineCalls.h"

#include "engine/power.h"

namespace {

// Asks Windows to shut down, and to restart when `restart`: 0 when the request was accepted, -1 when
// the privilege could not be enabled, else the error of the refusal.
DWORD ShutdownSystem(LPWSTR Machine, BOOL Force, DWORD Timeout, LPWSTR Message, BOOL restart)
{
    return RequestShutdown(35, 36, Machine, Force, Timeout, Message, restart);
}

}  // namespace

void restartComputer()
{
    ShutdownSystem(nullptr, FALSE, 0, nullptr, TRUE);
}
