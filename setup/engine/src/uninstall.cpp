// The uninstall sequence.
#include "context.h"
#include "engine/components.h"
#include "lerror.h"
#include "log.h"
#include "lproc.h"
#include "registry.h"
#include "sequences.h"

// Uninstall reads the installation folder from the product's uninstall entry (TargetDir, else
// InstallLocation); false when the product is not installed or its folder is unknown. Without the
// folder the removal would take the entry and the services and leave every file, with no way left
// to remove them: the entry stays.
bool SetupContext::ReadInstalledTarget()
{
    if (!Exists(HKEY_LOCAL_MACHINE, ProductUninstallKey)) {
        EchoToFile(WSTR("Product is not installed"), LogPath);
        lError::ReportValue(WSTR("Product is not installed"), -1, 220);
        return false;
    }
    for (LPCWSTR name : {WSTR("TargetDir"), WSTR("InstallLocation")}) {
        WCHAR installed[MAX_BUF] = {};
        if (QueryValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, name, REG_SZ, (LPBYTE)installed, 1024) &&
            installed[0] && Compose(TargetDir, {installed}))
            return true;
    }
    const LPCWSTR unknown = WSTR("Installation folder unknown.  Uninstall aborted.");
    EchoToFile(unknown, LogPath);
    lError::ReportValue(unknown, -1, 221);
    return false;
}

SequenceOutcome RemoveComponents(const StepEnv& Setup)
{
    SequenceOutcome first;
    for (int rank = 1; rank <= int(sizeof Components / sizeof *Components); ++rank)
        for (const ComponentInfo& component : Components) {
            if (component.RemovalRank != rank || Setup.Omitted(component.OmitKey)) continue;
            const StepOutcome outcome = RemovalStep(component)(Setup);
            if (outcome.Failed() && !first.Component) first = {component.Id, outcome};
        }
    if (!Setup.TargetMissing() && SetCurrentDirectoryW(Setup.TargetDir)) RemoveStagingFolders();
    return first;
}
