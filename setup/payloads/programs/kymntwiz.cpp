// kymntwiz.exe stands in for the image mount wizard that the image file types open:
//   /MOUNT IMAGE       mounts the image with the wizard
//   /QUICKMOUNT IMAGE  mounts it at once
// It records the request; an image that is not there fails with the system's error.
#include "payload.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "kymntwiz";

}  // namespace

int Main() {
  const std::vector<String> args = Arguments();
  if (args.size() != 2 || !(Same(args[0], WSTR("/MOUNT")) || Same(args[0], WSTR("/QUICKMOUNT")))) {
    Say(kProgram, WSTR("usage: kymntwiz.exe /MOUNT IMAGE | /QUICKMOUNT IMAGE"));
    return 1;
  }
  const DWORD attributes = GetFileAttributesW(args[1].c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Fail(kProgram, WSTR("cannot open the image ") + args[1], attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_FILE_NOT_FOUND);
  }
  Journal(kProgram, (Same(args[0], WSTR("/MOUNT")) ? WSTR("mount ") : WSTR("quick mount ")) + args[1]);
  return 0;
}
