// net start NAME / net stop NAME: the machine's services (winhost/services.h). A service's program
// runs as a hidden process of the machine; a stop asks it to stop and waits until it has ended.
#include <windows.h>
#include <winhost/services.h>

#include <string>

#include "program_support.h"
#include "utf16.h"

namespace {

using programs::WriteError;
using programs::WriteOut;

constexpr int kFailed = 2;

std::u16string Number(DWORD n) {
  return utf16::FromUtf8(std::to_string(n));
}

int HelpMessage(std::u16string_view text, int number) {
  WriteError(std::u16string(text) + u"\r\n\r\nMore help is available by typing NET HELPMSG " + Number(number) +
             u".\r\n\r\n");
  return kFailed;
}

int SystemError(DWORD error) {
  WCHAR text[512] = {};
  if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                      sizeof text / sizeof text[0], nullptr)) {
    text[0] = 0;
  }
  WriteError(u"System error " + Number(error) + u" has occurred.\r\n\r\n" + std::u16string(text) + u"\r\n");
  return kFailed;
}

int Usage() {
  WriteError(u"The syntax of this command is:\r\n\r\nNET\r\n    [ START | STOP ] service\r\n\r\n");
  return 1;
}

int Start(const winhost::ServiceConfig& service) {
  const std::u16string& display = service.display;
  switch (const DWORD error = winhost::StartMachineService(service.name)) {
    case ERROR_SUCCESS:
      WriteOut(u"The " + display + u" service is starting.\r\nThe " + display +
               u" service was started successfully.\r\n\r\n");
      return 0;
    case ERROR_SERVICE_ALREADY_RUNNING:
      return HelpMessage(u"The requested service has already been started.", 2182);
    case ERROR_SERVICE_DISABLED:
      return SystemError(error);
    default:
      WriteOut(u"The " + display + u" service is starting.\r\n");
      WriteError(u"The " + display + u" service could not be started.\r\n\r\nA system error has occurred.\r\n\r\n");
      return SystemError(error);
  }
}

int Stop(const winhost::ServiceConfig& service) {
  const std::u16string& display = service.display;
  switch (const DWORD error = winhost::StopMachineService(service.name)) {
    case ERROR_SUCCESS:
      WriteOut(u"The " + display + u" service is stopping.\r\nThe " + display +
               u" service was stopped successfully.\r\n\r\n");
      return 0;
    case ERROR_SERVICE_NOT_ACTIVE:
      return HelpMessage(u"The " + display + u" service is not started.", 3521);
    case ERROR_SERVICE_CANNOT_ACCEPT_CTRL:
      return HelpMessage(u"The requested pause, continue, or stop is not valid for this service.", 2191);
    default:
      WriteOut(u"The " + display + u" service is stopping.\r\n");
      WriteError(u"The " + display + u" service could not be stopped.\r\n\r\n");
      return SystemError(error);
  }
}

}  // namespace

int main() {
  const std::vector<std::u16string> args = programs::Arguments();
  if (args.size() != 2) return Usage();
  const bool start = programs::SameText(args[0], u"start");
  if (!start && !programs::SameText(args[0], u"stop")) return Usage();

  winhost::ServiceConfig service;
  if (winhost::ReadServiceConfig(args[1], service) != ERROR_SUCCESS)
    return HelpMessage(u"The service name is invalid.", 2185);
  return start ? Start(service) : Stop(service);
}
