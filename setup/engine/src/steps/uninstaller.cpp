// UNINSTALL: the maintenance program itself, as TargetDir\Uninstall.exe (the uninstall entry's
// UninstallString). The installed copy of the program carries no such component.
#include "steps.h"

StepOutcome InstallUninstaller(const StepEnv& Setup)
{
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("UNINSTALL")); unpacked.Failed()) return unpacked;
    return StepOutcome::Done();
}
