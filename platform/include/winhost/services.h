#pragma once
// Which services of the machine run. The machine keeps one empty file per running service in
// run/services, named by the service's name in upper case.
#include <string>

namespace winhost {

bool ServiceRunning(const std::u16string& name);
void SetServiceRunning(const std::u16string& name, bool running);
// Every service stops, as when the machine goes down.
void StopAllServices();

}  // namespace winhost
