#include "lsystem.h"

#include "console.h"

lSystem::lSystem() : kernel32(WSTR("kernel32"))
{
    GetSystemInfo(&Processor);
    Version.dwOSVersionInfoSize = sizeof Version;
    GetVersionExW((OSVERSIONINFOW*)&Version);
    if (!kernel32.Valid()) return;
    disableRedirection = (RedirectionCall)(void*)GetProcAddress(kernel32.Module(), "Wow64DisableWow64FsRedirection");
    revertRedirection = (RevertCall)(void*)GetProcAddress(kernel32.Module(), "Wow64RevertWow64FsRedirection");
    isWow64Process = (IsWow64Call)(void*)GetProcAddress(kernel32.Module(), "IsWow64Process");
}

bool lSystem::IsWow64() const
{
    if (!isWow64Process) return false;
    BOOL wow64 = TRUE;
    if (!isWow64Process(GetCurrentProcess(), &wow64)) WriteText(Stream::Err, "IsWow64Process failed!\r\n");
    return wow64 || Processor.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

void lSystem::DisableFsRedirection()
{
    if (disableRedirection) disableRedirection(&RedirectionState);
}

void lSystem::RevertFsRedirection()
{
    if (revertRedirection) revertRedirection(RedirectionState);
}
