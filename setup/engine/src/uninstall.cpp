// The uninstall sequence.
#include "context.h"
#include "lerror.h"
#include "log.h"
#include "registry.h"
#include "steps.h"

namespace {

const LPCWSTR ProductUninstallKey = WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen");

}  // namespace

// Uninstall reads the installation folder from the product's uninstall entry; false when the product
// is not installed.
bool SetupContext::ReadInstalledTarget()
{
    if (!Exists(HKEY_LOCAL_MACHINE, ProductUninstallKey)) {
        EchoToFile(WSTR("Product is not installed"), LogPath);
        lError::ReportValue(WSTR("Product is not installed"), -1, 220);
        return false;
    }
    WCHAR installed[MAX_BUF] = {};
    if (QueryValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("TargetDir"), REG_SZ, (LPBYTE)installed,
                   sizeof installed - sizeof(WCHAR)) &&
        installed[0])
        Compose(TargetDir, {installed});
    return true;
}

void SetupContext::RemoveComponents()
{
    for (const RemovalEntry& component : RemovalOrder) {
        if (Omitted(component.Id)) continue;
        const lError::Watch step;
        component.Remove(*this);
        if (step.Reported() && !failedComponent) failedComponent = component.Id;
    }
}
