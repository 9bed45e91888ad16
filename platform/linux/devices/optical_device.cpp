#include "devices/optical_device.h"

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace winhost::devices {
namespace {

constexpr unsigned kMmcDeviceType = 5;
constexpr unsigned kInquiryTimeoutMs = 5000;

}  // namespace

std::string OpticalDriveProblem(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::string("cannot be looked at: ") + std::strerror(errno);
  if (!S_ISBLK(st.st_mode) && !S_ISCHR(st.st_mode)) return "is not a device";
  uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};  // INQUIRY, standard data, 36 bytes
  uint8_t data[36] = {};
  uint8_t sense[32] = {};
  sg_io_hdr_t h{};
  h.interface_id = 'S';
  h.cmd_len = sizeof cdb;
  h.cmdp = cdb;
  h.dxfer_direction = SG_DXFER_FROM_DEV;
  h.dxferp = data;
  h.dxfer_len = sizeof data;
  h.mx_sb_len = sizeof sense;
  h.sbp = sense;
  h.timeout = kInquiryTimeoutMs;
  if (ioctl(fd, SG_IO, &h) != 0) return std::string("does not answer INQUIRY: ") + std::strerror(errno);
  if (h.status != 0 || h.host_status != 0 || (h.driver_status & 0x0F) != 0 || h.dxfer_len - h.resid < 1)
    return "does not answer INQUIRY";
  const unsigned type = data[0] & 0x1F;
  if (type != kMmcDeviceType)
    return "is a device of SCSI type " + std::to_string(type) + ", not an optical drive (type 5)";
  return {};
}

std::string OpticalDriveProblem(const std::string& device) {
  const int fd = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
  std::string problem = OpticalDriveProblem(fd);
  close(fd);
  return problem;
}

}  // namespace winhost::devices
