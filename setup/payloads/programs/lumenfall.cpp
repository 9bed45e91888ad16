// Lumenfall.exe stands in for the product's image-preparation tool, a service with its own
// installer commands:
//   [--startup auto|manual|disabled] install   registers the service Lumenfall, writes Lumenfall.cfg
//   start | stop                               starts or stops the service
//   remove                                     removes the service
//   no command                                 runs as the service until it is stopped
#include "services.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "Lumenfall";

int Install(DWORD start, View startName) {
  const String image = WSTR("\"") + ModulePath() + WSTR("\"");
  if (const DWORD error =
          RegisterService({WSTR("Lumenfall"), WSTR("Lumenfall Image Preparation"), image, kOwnProcess, start, 1, {}})) {
    return Fail(kProgram, WSTR("cannot register the service Lumenfall"), error);
  }
  const String config = ModuleFolder() + WSTR("\\Lumenfall.cfg");
  if (!WriteWholeFile(config, "[service]\r\nstartup = " + utf16::ToUtf8(startName) + "\r\n")) {
    return Fail(kProgram, WSTR("cannot write ") + config, GetLastError());
  }
  Journal(kProgram, WSTR("installed service Lumenfall startup=") + String(startName) + WSTR(" ") + image);
  return 0;
}

int Control(View command) {
  const bool start = Same(command, WSTR("start"));
  const DWORD error = start ? StartNamedService(WSTR("Lumenfall")) : StopNamedService(WSTR("Lumenfall"));
  if (error) return Fail(kProgram, String(start ? WSTR("cannot start") : WSTR("cannot stop")) + WSTR(" the service"), error);
  Journal(kProgram, String(command) + WSTR(" service Lumenfall"));
  return 0;
}

int Remove() {
  if (const DWORD error = RemoveService(WSTR("Lumenfall"))) return Fail(kProgram, WSTR("cannot remove the service"), error);
  Journal(kProgram, WSTR("removed service Lumenfall"));
  return 0;
}

}  // namespace

int Main() {
  std::vector<String> args = Arguments();
  if (args.empty()) return RunAsService(kProgram, WSTR("Lumenfall"));
  String startName = WSTR("manual");
  DWORD start = 3;
  if (args.size() == 3 && Same(args[0], WSTR("--startup"))) {
    startName = args[1];
    if (Same(startName, WSTR("auto"))) {
      start = 2;
    } else if (Same(startName, WSTR("disabled"))) {
      start = 4;
    } else if (!Same(startName, WSTR("manual"))) {
      Say(kProgram, WSTR("unknown startup type ") + startName);
      return 1;
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() == 1 && Same(args[0], WSTR("install"))) return Install(start, startName);
  if (args.size() == 1 && (Same(args[0], WSTR("start")) || Same(args[0], WSTR("stop")))) return Control(args[0]);
  if (args.size() == 1 && Same(args[0], WSTR("remove"))) return Remove();
  Say(kProgram, WSTR("usage: Lumenfall.exe [--startup auto|manual|disabled] install | start | stop | remove"));
  return 1;
}
