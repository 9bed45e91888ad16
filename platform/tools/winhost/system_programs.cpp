#include "system_programs.h"

#include <filesystem>

namespace winhost::tool {

bool PlaceSystemPrograms(const MachineSettings& settings, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path c = fs::path(MachineRoot()) / "drives" / "c" / "Windows";
  std::vector<fs::path> folders = {c / "System32"};
  if (settings.x64) folders.push_back(c / "SysWOW64");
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
