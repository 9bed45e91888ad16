#include "machine_folder_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <winhost/machine_files.h>
#include <winhost/processes.h>

#include "devices/drive_store.h"
#include "devices/optical_device.h"

namespace winhost::tool {
namespace {

namespace fs = std::filesystem;

struct Part {
  const char* name;
  MachineFileKind kind;
};

// The parts of a machine folder that its programs open (machine.conf and registry.db are checked on
// their own).
constexpr Part kParts[] = {
    {"journal.log", MachineFileKind::File},
    {"drives", MachineFileKind::Folder},
    {"run", MachineFileKind::Folder},
    {"recorders", MachineFileKind::Folder},
};

// The first line of a file below DIR, or empty.
std::string FirstLine(const std::string& dir, const std::string& relative) {
  std::string text;
  if (!ReadBelow(dir, relative, 4096, &text)) return {};
  return text.substr(0, text.find('\n'));
}

class Checker {
 public:
  explicit Checker(const std::string& dir) : dir_(dir) {}

  std::vector<std::string> Run() {
    for (const Part& part : kParts) {
      const int fd = OpenBelow(dir_, part.name, O_PATH, part.kind);
      if (fd >= 0) close(fd);
      else if (errno != ENOENT) problems_.push_back(MachineFileProblem(part.name, errno, part.kind));
    }
    Entries("drives", [&](const std::string& path, const fs::file_status& st) {
      if (!fs::is_directory(st)) Problem(path, st, "a drive's folder");
    });
    Walk("run");
    Entries("recorders", [&](const std::string& path, const fs::file_status& st) {
      if (!fs::is_directory(st)) return Problem(path, st, "a drive's folder");
      Entries(path, [&](const std::string& file, const fs::file_status& fileStatus) {
        if (!fs::is_regular_file(fileStatus)) Problem(file, fileStatus, "a drive's file");
      });
      CheckDevice(path);
    });
    return problems_;
  }

 private:
  template <typename Look>
  void Entries(const std::string& relative, Look look) {
    const fs::path folder = fs::path(dir_) / relative;
    std::error_code error;
    if (fs::is_symlink(folder, error) || !fs::is_directory(fs::symlink_status(folder, error))) return;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      look(relative + "/" + entry.path().filename().string(), entry.symlink_status(error));
    }
  }

  void Problem(const std::string& path, const fs::file_status& st, const char* what) {
    problems_.push_back(path + (fs::is_symlink(st) ? " is a symbolic link" : " is not a file or folder") +
                        " where the machine keeps " + what);
  }

  // run/ holds folders, regular files and the services' FIFOs, and records of processes of this machine.
  void Walk(const std::string& relative) {
    Entries(relative, [&](const std::string& path, const fs::file_status& st) {
      if (fs::is_directory(st)) return Walk(path);
      const bool fifoPlace = relative == "run/service-control";
      if (fs::is_symlink(st) || !(fs::is_regular_file(st) || (fifoPlace && fs::is_fifo(st))))
        return Problem(path, st, "its run-time state");
      if (relative == "run/processes" || relative == "run/services") CheckRecord(path, relative == "run/services");
    });
  }

  // A record that names a process living now must name one of this machine.
  void CheckRecord(const std::string& path, bool service) {
    std::istringstream fields(FirstLine(dir_, path));
    std::string first, second, third;
    std::getline(fields, first, '\t');
    std::getline(fields, second, '\t');
    std::getline(fields, third, '\t');
    if (service && first == "driver") return;
    const pid_t pid = service ? static_cast<pid_t>(std::strtol(first.c_str(), nullptr, 10))
                              : static_cast<pid_t>(std::strtol(path.substr(path.rfind('/') + 1).c_str(), nullptr, 10));
    const std::string& start = service ? second : third;
    if (pid > 0 && !start.empty() && ProcessStartTime(pid) == start && !IsMachineProcess(pid, start, dir_)) {
      problems_.push_back(path + " names process " + std::to_string(pid) + ", which is not a process of this machine");
    }
  }

  void CheckDevice(const std::string& folder) {
    mmc::DriveConfig config;
    std::string why;
    if (!devices::ReadDriveConfig(dir_ + "/" + folder, &config, &why) || config.hostDevice.empty()) return;
    const std::string problem = devices::OpticalDriveProblem(config.hostDevice);
    if (!problem.empty()) problems_.push_back(folder + "/drive.conf: device " + config.hostDevice + " " + problem);
  }

  const std::string dir_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> MachineFolderProblems(const std::string& dir) {
  return Checker(dir).Run();
}

}  // namespace winhost::tool
