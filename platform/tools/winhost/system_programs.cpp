#include "system_programs.h"

#include <windows.h>
#include <winhost/paths.h>
#include <winhost/system_folders.h>

#include <filesystem>
#include <vector>

namespace winhost::tool {

bool PlaceSystemPrograms(const MachineSettings& settings, std::string* error) {
  namespace fs = std::filesystem;
  std::string windows;
  if (MapToHostPath(WindowsFolder(), windows) != ERROR_SUCCESS) {
    *error = "the machine has no Windows folder";
    return false;
  }
  std::vector<fs::path> folders = {fs::path(windows) / "System32"};
  if (settings.x64) folders.push_back(fs::path(windows) / "SysWOW64");
  std::error_code failed;
  for (const char* name : {WINHOST_SYSTEM_PROGRAM_NAMES}) {
    const fs::path program = fs::path(WINHOST_SYSTEM_PROGRAMS_DIR) / (std::string(name) + ".exe");
    for (const fs::path& folder : folders) {
      fs::create_directories(folder, failed);
      if (!fs::copy_file(program, folder / program.filename(), fs::copy_options::overwrite_existing, failed)) {
        *error = "cannot place " + program.string() + " into " + folder.string() + ": " + failed.message();
        return false;
      }
    }
  }
  return true;
}

}  // namespace winhost::tool
