#pragma once
// The machine's system programs (cmd, regedit, net, taskkill, regsvr32, cscript), built with the
// host layer, placed into a new machine's System32, and on x64 into SysWOW64 for 32-bit callers.
#include <string>

#include <winhost/machine.h>

namespace winhost::tool {

bool PlaceSystemPrograms(const MachineSettings& settings, std::string* error);

}  // namespace winhost::tool
