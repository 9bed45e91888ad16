// The wizard's engine runs and its question about the Windows version, answered by the setup engine.
#include "EngineCalls.h"

#include "engine/setup_engine.h"
#include "engine/version.h"

static_assert(sizeof(WCHAR) == sizeof(char16_t), "the engine's strings are UTF-16");

int runSetupCommand(const char16_t *const *argv, int argc)
{
    return RunSetupCommand(reinterpret_cast<const WCHAR *const *>(argv), argc);
}

bool isWindows2000()
{
    return QueryWindowsVersion().IsWindows2000();
}
