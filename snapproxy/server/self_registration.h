// /RegServer and /UnregServer: the registry entries of the registration script and the type library.
#pragma once

#include <windows.h>

namespace corvale {

// Runs the script in register mode and registers the type library; when either fails, the script is
// run in unregister mode and the failure returned.
HRESULT RegisterServer();

// Unregisters the type library, runs the script in unregister mode and deletes the ProgID key; each
// step runs whatever the previous one gave, and nothing fails.
void UnregisterServer();

}  // namespace corvale
