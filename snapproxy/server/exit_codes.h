// Corvale's process exit codes: a failure class plus the low 16 bits of the failing HRESULT.
#pragma once

#include <windows.h>

namespace corvale {

enum ExitBase : int {
    kCoInitializeFailed = 0x10000,
    kSecurityFailed = 0x20000,
    kModuleInitFailed = 0x30000,
    kRegistrationFailed = 0x40000,
    kClassObjectFailed = 0x50000,
};

inline int ExitCode(ExitBase base, HRESULT hr) { return base + static_cast<int>(hr & 0xFFFF); }

}  // namespace corvale
