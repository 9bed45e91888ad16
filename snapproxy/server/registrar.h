// Runs a registration script against the registry, in register or unregister mode.
#pragma once

#include <windows.h>

#include "utf16.h"

namespace corvale {

enum class ScriptMode { Register, Unregister };

// Register: creates every key, sets default and named values, and deletes a ForceRemove key with its
// subtree before recreating it; stops at the first failure. Unregister: deletes every key the script
// names with its subtree, except NoRemove keys, inside which only what the script names is removed;
// keys that are already gone are no failure, and other failures do not stop it (the first is returned).
// The script must already have its variables substituted.
HRESULT RunRegistryScript(utf16::View script, ScriptMode mode);

}  // namespace corvale
