#include "engine/version.h"

#include "lsystem.h"

WindowsVersion QueryWindowsVersion()
{
    const lSystem system;
    return {system.MajorVersion(), system.MinorVersion()};
}
