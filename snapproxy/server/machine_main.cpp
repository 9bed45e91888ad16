// Corvale on the simulated machine. The machine has no COM, so the server itself cannot run there;
// what it has is the registration: /RegServer and /UnregServer write and remove the same keys as on
// Windows, from the same sources (the host layer answers the registry and type library calls).
// Any other command line ends as a server whose class object cannot be registered.
#include "command_line.h"
#include "exit_codes.h"
#include "self_registration.h"

#include <windows.h>

int main()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    int exitCode = 0;
    switch (corvale::ScanCommandLine(GetCommandLineW())) {
    case corvale::ServerAction::Register:
        if (const HRESULT hr = corvale::RegisterServer(instance); FAILED(hr))
            exitCode = corvale::ExitCode(corvale::kRegistrationFailed, hr);
        break;
    case corvale::ServerAction::Unregister:
        corvale::UnregisterServer(instance);
        break;
    case corvale::ServerAction::Run:
        exitCode = corvale::ExitCode(corvale::kClassObjectFailed, E_NOTIMPL);
        break;
    }
    // Through ExitProcess, so that codes above 255 reach the parent whole.
    ExitProcess(static_cast<UINT>(exitCode));
}
