// What the 64-bit server registers beyond RegisterTypeLib's entries, so that its 32-bit clients on
// 64-bit Windows reach it through the type-library marshaller. RegisterTypeLib in the 64-bit server
// writes the library's path for the platform win64 and the interfaces' keys in the 64-bit registry
// view. A 32-bit client's marshaller looks the path up for its own platform, win32 (the TypeLib key is
// shared by both views), and the interfaces under HKEY_CLASSES_ROOT\Interface in the 32-bit view,
// which WOW64 keeps apart from the 64-bit one (Interface is among its redirected keys).
#pragma once

#include <windows.h>

#include "utf16.h"

namespace corvale {

// Writes TypeLib\{LIBID}\1.0\409\win32 (the registered library's path) and both interfaces' keys in
// the 32-bit view, as RegisterTypeLib writes them in the 64-bit one; stops at the first failure.
HRESULT RegisterFor32BitClients(utf16::View typeLibraryPath);

// Deletes what RegisterFor32BitClients wrote; keys already gone are no failure, and nothing fails.
void UnregisterFor32BitClients();

}  // namespace corvale
