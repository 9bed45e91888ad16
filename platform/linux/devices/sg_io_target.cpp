#include "devices/sg_io_target.h"

#include "devices/optical_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "devices/host_drives.h"

namespace winhost::devices {
namespace {

// Host and driver status values of the SCSI midlayer (include/scsi/scsi.h of the kernel).
constexpr unsigned kDidNoConnect = 0x01, kDidBusBusy = 0x02, kDidTimeOut = 0x03, kDidBadTarget = 0x04;
constexpr unsigned kDriverTimeout = 0x06, kDriverSense = 0x08;

uint32_t ReadNumber(const std::string& path, uint32_t otherwise) {
  std::ifstream in(path);
  uint64_t v = 0;
  return in >> v && v <= 0xFFFFFFFFu ? static_cast<uint32_t>(v) : otherwise;
}

// The sysfs folder of the block queue behind an opened node (host_drives.h: a SCSI generic node
// has the queue of its drive's block device).
std::string QueueFolder(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return "";
  const std::string name = BlockDeviceName(st);
  return name.empty() ? "" : "/sys/class/block/" + name + "/queue/";
}

}  // namespace

uint32_t WindowsErrorOfErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return 5;  // ERROR_ACCESS_DENIED
    case ENOMEM:
      return 8;  // ERROR_NOT_ENOUGH_MEMORY
    case EINVAL:
      return 87;  // ERROR_INVALID_PARAMETER
    case EBUSY:
      return 170;  // ERROR_BUSY
    case ENODEV:
    case ENXIO:
      return 1167;  // ERROR_DEVICE_NOT_CONNECTED
    case ETIMEDOUT:
      return 121;  // ERROR_SEM_TIMEOUT
    default:
      return 1117;  // ERROR_IO_DEVICE
  }
}

uint32_t WindowsErrorOfTransport(unsigned hostStatus, unsigned driverStatus) {
  switch (hostStatus) {
    case 0:
      break;
    case kDidTimeOut:
      return 121;
    case kDidNoConnect:
    case kDidBadTarget:
      return 1167;
    case kDidBusBusy:
      return 170;
    default:
      return 1117;
  }
  const unsigned driver = driverStatus & 0x0F;
  if (driver == kDriverTimeout) return 121;
  if (driver != 0 && driver != kDriverSense) return 1117;
  return 0;
}

uint32_t HostSgIo::Open(const std::string& device, std::shared_ptr<HostSgIo>* out) {
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<HostSgIo>> opened;
  const std::lock_guard<std::mutex> held(lock);
  // One opening per device, whatever link or name reached it.
  char* real = realpath(device.c_str(), nullptr);
  const std::string key = real ? real : device;
  free(real);
  if ((*out = opened[key].lock())) return 0;
  // Without O_NONBLOCK the sr driver refuses an open when there is no disc in the drive.
  const int flags = O_NONBLOCK | O_CLOEXEC | O_EXCL;
  int fd = open(device.c_str(), O_RDWR | flags);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = open(device.c_str(), O_RDONLY | flags);
  if (fd < 0) return errno == ENOENT ? 2 : WindowsErrorOfErrno(errno);
  if (!OpticalDriveProblem(fd).empty()) {  // no command goes to what is not an optical drive
    close(fd);
    return 1167;  // ERROR_DEVICE_NOT_CONNECTED
  }
  out->reset(new HostSgIo(fd));
  const std::string queue = QueueFolder(fd);
  (*out)->maxTransfer_ = ReadNumber(queue + "max_sectors_kb", 64) * 1024;
  (*out)->alignmentMask_ = ReadNumber(queue + "dma_alignment", 0);
  opened[key] = *out;
  return 0;
}

HostSgIo::~HostSgIo() {
  close(fd_);
}

int HostSgIo::Send(sg_io_hdr_t& request) {
  return ioctl(fd_, SG_IO, &request) < 0 ? errno : 0;
}

scsi::Result SgIoTarget::Execute(const scsi::Command& command) {
  scsi::Result result;
  uint8_t cdb[16];
  std::memcpy(cdb, command.cdb.data(), sizeof cdb);
  uint8_t sense[32] = {};
  sg_io_hdr_t h{};
  h.interface_id = 'S';
  h.cmd_len = static_cast<unsigned char>(std::clamp<std::size_t>(command.cdbLength, 1, 16));
  h.cmdp = cdb;
  h.mx_sb_len = sizeof sense;
  h.sbp = sense;
  const bool data = command.direction != scsi::Direction::None && command.data && command.length;
  h.dxfer_direction = !data                                      ? SG_DXFER_NONE
                      : command.direction == scsi::Direction::In ? SG_DXFER_FROM_DEV
                                                                 : SG_DXFER_TO_DEV;
  h.dxferp = data ? command.data : nullptr;
  h.dxfer_len = data ? static_cast<unsigned>(command.length) : 0;
  // SG_IO counts its time-out in milliseconds.
  h.timeout = static_cast<unsigned>(std::min<uint64_t>(uint64_t(command.timeoutSeconds) * 1000, UINT_MAX));
  if (const int error = transport_.Send(h)) {
    result.error = WindowsErrorOfErrno(error);
    return result;
  }
  const bool senseArrived = h.sb_len_wr > 0;
  if (const uint32_t error = WindowsErrorOfTransport(h.host_status, h.driver_status); error && !senseArrived) {
    result.error = error;
    return result;
  }
  result.status = h.status;
  // The driver fetched sense data without a status (an ATAPI device): that is CHECK CONDITION.
  if (senseArrived && result.status == scsi::kGood) result.status = scsi::kCheckCondition;
  if (result.status == scsi::kCheckCondition) {
    result.senseLength = std::min<std::size_t>(h.sb_len_wr, scsi::kSenseLength);
    std::memcpy(result.sense.data(), sense, result.senseLength);
  }
  const int resid = std::clamp<int>(h.resid, 0, static_cast<int>(h.dxfer_len));
  result.transferred = h.dxfer_len - static_cast<unsigned>(resid);
  return result;
}

}  // namespace winhost::devices
