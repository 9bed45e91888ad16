// net start NAME / net stop NAME: the services under HKLM\SYSTEM\CurrentControlSet\Services. The
// machine keeps which services run in <root>/run/services, and journals every start and stop.
#include <windows.h>
#include <winhost/machine.h>
#include <winhost/services.h>

#include <string>

#include "program_support.h"
#include "utf16.h"

namespace {

using programs::WriteError;
using programs::WriteOut;

constexpr int kFailed = 2;

void HelpMessage(int number) {
  WriteError(u"\r\nMore help is available by typing NET HELPMSG " + utf16::FromUtf8(std::to_string(number)) +
             u".\r\n\r\n");
}

int Usage() {
  WriteError(u"The syntax of this command is:\r\n\r\nNET\r\n    [ START | STOP ] service\r\n\r\n");
  return 1;
}

// The service's key, its display name and start type; false when the service does not exist.
bool ReadService(const std::u16string& name, std::u16string& display, DWORD& start) {
  HKEY key = nullptr;
  const std::u16string path = u"SYSTEM\\CurrentControlSet\\Services\\" + name;
  if (name.empty() || name.find(u'\\') != std::u16string::npos ||
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
    return false;
  }
  WCHAR buffer[256] = {};
  DWORD size = sizeof buffer - sizeof(WCHAR), type = 0;
  display = RegQueryValueExW(key, u"DisplayName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                        ERROR_SUCCESS && type == REG_SZ && buffer[0]
                ? std::u16string(buffer)
                : name;
  size = sizeof start;
  if (RegQueryValueExW(key, u"Start", nullptr, &type, reinterpret_cast<BYTE*>(&start), &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    start = 3;  // demand start
  }
  RegCloseKey(key);
  return true;
}

}  // namespace

int main() {
  const std::vector<std::u16string> args = programs::Arguments();
  if (args.size() != 2) return Usage();
  const bool start = programs::SameText(args[0], u"start");
  if (!start && !programs::SameText(args[0], u"stop")) return Usage();
  const std::u16string& name = args[1];

  std::u16string display;
  DWORD startType = 0;
  if (!ReadService(name, display, startType)) {
    WriteError(u"The service name is invalid.\r\n");
    HelpMessage(2185);
    return kFailed;
  }
  if (start) {
    if (winhost::ServiceRunning(name)) {
      WriteError(u"The requested service has already been started.\r\n");
      HelpMessage(2182);
      return kFailed;
    }
    if (startType == 4) {
      WriteError(u"System error 1058 has occurred.\r\n\r\nThe service cannot be started, either because it is "
                 u"disabled or because it has no enabled devices associated with it.\r\n\r\n");
      return kFailed;
    }
    winhost::SetServiceRunning(name, true);
    winhost::Journal("service-start", utf16::ToUtf8(name));
    WriteOut(u"The " + display + u" service is starting.\r\nThe " + display + u" service was started successfully.\r\n\r\n");
    return 0;
  }
  if (!winhost::ServiceRunning(name)) {
    WriteError(u"The " + display + u" service is not started.\r\n");
    HelpMessage(3521);
    return kFailed;
  }
  winhost::SetServiceRunning(name, false);
  winhost::Journal("service-stop", utf16::ToUtf8(name));
  WriteOut(u"The " + display + u" service is stopping.\r\nThe " + display + u" service was stopped successfully.\r\n\r\n");
  return 0;
}
