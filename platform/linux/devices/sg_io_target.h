#pragma once
// A real CD/DVD drive of the Linux host (/dev/srN), reached through the SG_IO request of the SCSI
// generic driver: each pass-through command becomes one sg_io_hdr, and its outcome (status, sense
// data, residual count, host and driver status) becomes the Windows answer. The request goes through
// a transport so that tests can stand in for the kernel.
#include <scsi/sg.h>

#include <memory>
#include <string>

#include "devices/scsi_target.h"

namespace winhost::devices {

class SgIoTransport {
 public:
  virtual ~SgIoTransport() = default;
  // Sends the request; 0, or the errno of a failed ioctl.
  virtual int Send(sg_io_hdr_t& request) = 0;
};

// The host device itself.
class HostSgIo : public SgIoTransport {
 public:
  // Opens the device for this process alone (O_EXCL: no mount, automounter or other burner gets it
  // meanwhile); the handles of one process share the opening. The Windows error when it cannot
  // (2, 5, 170 when another holds it, ...).
  static uint32_t Open(const std::string& device, std::shared_ptr<HostSgIo>* out);
  ~HostSgIo() override;
  int Send(sg_io_hdr_t& request) override;
  // The block layer's limits of the device, found through the opened node (a link such as
  // /dev/cdrom, or the drive's SCSI generic node, has the limits of the drive's block device):
  // largest transfer, and the buffer alignment its DMA needs (511 behind usb-storage). The kernel
  // copies a buffer that is not aligned so; an aligned one goes to the drive as it is.
  uint32_t MaxTransfer() const { return maxTransfer_; }
  uint32_t AlignmentMask() const { return alignmentMask_; }

 private:
  explicit HostSgIo(int fd) : fd_(fd) {}
  int fd_;
  uint32_t maxTransfer_ = 65536;
  uint32_t alignmentMask_ = 0;
};

class SgIoTarget : public scsi::Target {
 public:
  explicit SgIoTarget(SgIoTransport& transport) : transport_(transport) {}
  scsi::Result Execute(const scsi::Command& command) override;

 private:
  SgIoTransport& transport_;
};

// The Windows error of an errno from the SG_IO request, and of the host and driver status of one
// that was sent but did not complete (0 when it did).
uint32_t WindowsErrorOfErrno(int error);
uint32_t WindowsErrorOfTransport(unsigned hostStatus, unsigned driverStatus);

}  // namespace winhost::devices
