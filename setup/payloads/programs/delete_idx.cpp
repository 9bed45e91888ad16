// DeleteIDX.exe stands in for the product's index clean-up tool: it deletes the agent's index files
// (*.idx) in the Index folder beside it, which the agent rebuilds, and says how many it deleted.
#include "payload.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "DeleteIDX";

}  // namespace

int Main() {
  if (!Arguments().empty()) {
    Say(kProgram, WSTR("usage: DeleteIDX.exe"));
    return 1;
  }
  const String folder = ModuleFolder() + WSTR("\\Index");
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((folder + WSTR("\\*.idx")).c_str(), &found);
  int deleted = 0;
  int result = 0;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const String path = folder + WSTR("\\") + found.cFileName;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      if (DeleteFileW(path.c_str())) {
        ++deleted;
      } else {
        result = Fail(kProgram, WSTR("cannot delete ") + path, GetLastError());
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  Journal(kProgram, WSTR("deleted ") + utf16::FromUtf8(std::to_string(deleted)) + WSTR(" index files in ") + folder);
  return result;
}
