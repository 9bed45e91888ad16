// The wizard's one read of the machine: the argument line that the engine stored at installation.
#include "EngineCalls.h"

#include "engine/setup_engine.h"

namespace {

const LPCWSTR ProductUninstallKey = WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen");
const DWORD InstallStringBytes = 2048;  // 1023 characters and the terminating zero

}  // namespace

QString readInstallString()
{
    // One character more than the read may fill, so that the text ends even when the stored string
    // has no terminating zero of its own.
    WCHAR value[InstallStringBytes / sizeof(WCHAR) + 1] = {};
    if (!QueryValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("InstallString"), REG_SZ,
                    reinterpret_cast<LPBYTE>(value), InstallStringBytes))
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(value));
}
