// Tidewrit.exe stands in for the product's volume shadow copy writer service.
//   /Service     registers itself as the service TIDEWRIT (own process, automatic start)
//   /Unregister  removes the service
//   no switch    runs as the service until it is stopped
#include "services.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "Tidewrit";

}  // namespace

int Main() {
  const std::vector<String> args = Arguments();
  if (args.empty()) return RunAsService(kProgram, WSTR("TIDEWRIT"));
  if (args.size() == 1 && Same(args[0], WSTR("/Service"))) {
    const String image = WSTR("\"") + ModulePath() + WSTR("\"");
    if (const DWORD error =
            RegisterService({WSTR("TIDEWRIT"), WSTR("Marlowen Shadow Copy Writer"), image, kOwnProcess, 2, 1, {}})) {
      return Fail(kProgram, WSTR("cannot register the service TIDEWRIT"), error);
    }
    Journal(kProgram, WSTR("registered service TIDEWRIT ") + image);
    return 0;
  }
  if (args.size() == 1 && Same(args[0], WSTR("/Unregister"))) {
    if (const DWORD error = RemoveService(WSTR("TIDEWRIT"))) {
      return Fail(kProgram, WSTR("cannot remove the service TIDEWRIT"), error);
    }
    Journal(kProgram, WSTR("removed service TIDEWRIT"));
    return 0;
  }
  Say(kProgram, WSTR("usage: Tidewrit [/Service | /Unregister]"));
  return 1;
}
