// setup-engine: runs one engine command from its own command line (element 0 its name) and exits
// with the engine's result.
#include <windows.h>
#include <shellapi.h>

#include "engine/setup_engine.h"

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return int(GetLastError());
    const int result = RunSetupCommand(argv, argc);
    LocalFree(argv);
    return result;
}
