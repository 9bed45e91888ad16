#pragma once
// The services step of a restart.
namespace winhost::tool {

// Puts every service and driver with automatic start (Start 0 boot, 1 system, 2 automatic, under
// HKLM\SYSTEM\CurrentControlSet\Services) into the running state, after every service was stopped by
// the shutdown, and journals each start. One whose file is missing, or lies outside the machine's
// drives, does not start; false when one did not.
bool StartAutomaticServices();

}  // namespace winhost::tool
