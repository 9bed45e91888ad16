// UNINSTALL: the maintenance program itself, as TargetDir\Uninstall.exe (the uninstall entry's
// UninstallString). The installed copy of the program carries no such component.
#include "steps.h"

void InstallUninstaller(SetupContext& Setup)
{
    Setup.Unpack(WSTR("UNINSTALL"));
}
