// /RegServer and /UnregServer: the registry entries of the registration script and the type library.
// The same source serves the Windows build and the simulated machine, whose host layer answers the
// registry and type library calls (the machine has no COM, but its registration is the same).
#pragma once

#include <windows.h>

namespace corvale {

// Runs the script in register mode, registers the type library of the program `instance` and what
// its 32-bit clients need besides (client_registration.h); when any step fails, what the later steps
// wrote is removed, the script is run in unregister mode and the failure returned.
HRESULT RegisterServer(HINSTANCE instance);

// Removes the 32-bit clients' entries, unregisters the type library, runs the script in unregister
// mode and deletes the ProgID key; each step runs whatever the previous one gave, and nothing fails.
void UnregisterServer(HINSTANCE instance);

}  // namespace corvale
