// vssins64.exe stands in for the shadow copy helper of earlier product versions.
//   /i   registers the service VSSINS64 and its shadow copy provider
//   /u   removes the provider; the service's key is left to the installer, which deletes it
#include "services.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "vssins64";
const WCHAR* const kProvider =
    WSTR("SYSTEM\\CurrentControlSet\\Services\\VSS\\Providers\\{6B2F0C84-3E57-4A91-B0D8-95C1E7A4F326}");

}  // namespace

int Main() {
  const std::vector<String> args = Arguments();
  if (args.size() == 1 && Same(args[0], WSTR("/i"))) {
    const String image = WSTR("\"") + ModulePath() + WSTR("\"");
    if (const DWORD error =
            RegisterService({WSTR("VSSINS64"), WSTR("Marlowen Shadow Copy Helper"), image, kOwnProcess, 3, 1, {}})) {
      return Fail(kProgram, WSTR("cannot register the service VSSINS64"), error);
    }
    if (const LSTATUS status = SetValues(HKEY_LOCAL_MACHINE, kProvider,
                                         {Text(WSTR(""), WSTR("Marlowen Shadow Copy Helper")),
                                          Text(WSTR("Service"), WSTR("VSSINS64"))})) {
      return Fail(kProgram, WSTR("cannot register the provider"), status);
    }
    Journal(kProgram, WSTR("registered service VSSINS64 and its provider"));
    return 0;
  }
  if (args.size() == 1 && Same(args[0], WSTR("/u"))) {
    if (const LSTATUS status = DeleteTree(HKEY_LOCAL_MACHINE, kProvider)) {
      return Fail(kProgram, WSTR("cannot remove the provider"), status);
    }
    Journal(kProgram, WSTR("removed the provider of VSSINS64"));
    return 0;
  }
  Say(kProgram, WSTR("usage: vssins64.exe /i | /u"));
  return 1;
}
