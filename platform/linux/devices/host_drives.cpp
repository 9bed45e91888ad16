/*
 * Describes the host's optical drives from what sysfs says and matches a path to one of them.
 * HostDrives scans the block devices for srN names and has DriveOf fill a configuration for each.
 * FindHostDrive takes one of two ways: a device node is resolved through its device numbers to an
 * N, while another path is parsed and compared with the scanned list. Nothing is cached here, so
 * each call reads sysfs again.
 */
#include "devices/host_drives.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "devices/device_paths.h"
#include "utf16.h"

namespace winhost::devices {
namespace {

// Reads the first line only. A file that cannot be opened gives an empty string, and the padding
// spaces of SCSI identity strings are cut from the end.
std::string SysfsText(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

// N of srN, or -1.
long SrNumber(const std::string& name) {
  // The size check matters: for a bare "sr", strtol would see an empty string and give 0, the
  // number of sr0. Trailing characters are refused below, so "sr1x" gives -1.
  if (name.size() < 3 || name.compare(0, 2, "sr") != 0) return -1;
  char* end = nullptr;
  const long n = std::strtol(name.c_str() + 2, &end, 10);
  return *end == '\0' && n >= 0 ? n : -1;
}

// Does not check that the drive exists: without its sysfs files the identity strings are simply
// empty.
mmc::DriveConfig DriveOf(long number) {
  const std::string name = "sr" + std::to_string(number);
  const std::string device = "/sys/class/block/" + name + "/device/";
  mmc::DriveConfig c;
  c.vendor = SysfsText(device + "vendor");
  c.product = SysfsText(device + "model");
  c.revision = SysfsText(device + "rev");
  c.deviceNumber = static_cast<uint32_t>(number);
  c.hostDevice = "/dev/" + name;
  return c;
}

// The N of the srN behind a device node, or -1 when it is no CD/DVD drive.
long NodeNumber(const std::string& path) {
  // stat follows links, so a link such as /dev/cdrom gives the numbers of the node it points to.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? SrNumber(BlockDeviceName(st)) : -1;
}

}  // namespace

std::string BlockDeviceName(const struct stat& node) {
  const std::string numbers = std::to_string(major(node.st_rdev)) + ":" + std::to_string(minor(node.st_rdev));
  std::error_code ignored;
  // The sysfs entry named by major:minor is a link to the device's own folder, whose last
  // component is the kernel name. When it cannot be resolved the path is empty, and so is the
  // name.
  if (S_ISBLK(node.st_mode))
    return std::filesystem::canonical("/sys/dev/block/" + numbers, ignored).filename().string();
  if (!S_ISCHR(node.st_mode)) return "";
  for (const auto& entry : std::filesystem::directory_iterator("/sys/dev/char/" + numbers + "/device/block", ignored))
    return entry.path().filename().string();
  return "";
}

std::vector<mmc::DriveConfig> HostDrives() {
  std::vector<long> numbers;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/block", ignored)) {
    const long n = SrNumber(entry.path().filename().string());
    if (n >= 0) numbers.push_back(n);
  }
  // Directory order is unspecified. Sorting numbers rather than names puts sr2 before sr10.
  std::sort(numbers.begin(), numbers.end());
  std::vector<mmc::DriveConfig> drives;
  for (long n : numbers) drives.push_back(DriveOf(n));
  return drives;
}

bool IsHostDevicePath(std::u16string_view path) {
  if (path.size() <= 5 || path.substr(0, 5) != u"/dev/") return false;
  // Only a node that can be a drive: a block device, or a SCSI generic one. Files and folders under
  // /dev (/dev/shm, a tmpfs) are files, and so are the other character devices (/dev/null).
  constexpr unsigned kScsiGenericMajor = 21;
  struct stat node {};
  if (stat(utf16::ToUtf8(std::u16string(path)).c_str(), &node) != 0) return false;
  return S_ISBLK(node.st_mode) || (S_ISCHR(node.st_mode) && major(node.st_rdev) == kScsiGenericMajor);
}

bool FindHostDrive(std::u16string_view path, mmc::DriveConfig* config) {
  if (IsHostDevicePath(path)) {
    // Once the path is a device node the answer is final: a hard disk's node returns false here
    // and is not tried as a Windows name. `config` is written only on success.
    const std::string node = utf16::ToUtf8(std::u16string(path));
    const long n = NodeNumber(node);
    if (n < 0) return false;
    *config = DriveOf(n);
    config->hostDevice = node;  // opened as given (a link, the generic node)
    return true;
  }
  const DevicePath p = ParseDevicePath(path);
  for (const mmc::DriveConfig& drive : HostDrives()) {
    if ((p.kind == DevicePath::Kind::CdRom && drive.deviceNumber == p.number) ||
        (p.kind == DevicePath::Kind::Interface && utf16::EqualIgnoreCase(InterfacePath(drive, 0), path))) {
      *config = drive;
      return true;
    }
  }
  return false;
}

}  // namespace winhost::devices
