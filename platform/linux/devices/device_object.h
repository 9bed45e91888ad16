#pragma once
// A device handle of the machine (CreateFileW on a device path) and the device behind it: a CD/DVD
// drive of the machine, emulated or a real one of the host, or the disk behind a file-system drive
// letter. Commands reach the device as scsi::Command; the class driver's state (exclusive access,
// removal prevention, media-change notification) lives with the drive's state, so every process of
// the machine sees it.
#include <functional>
#include <memory>
#include <string>

#include <windows.h>
#include <winhost/handles.h>

#include "devices/drive_store.h"
#include "devices/scsi_target.h"

namespace winhost::devices {

class Device {
 public:
  enum class Kind : uint8_t { Cdrom, Disk };

  // The device of a drive letter, a CD-ROM number or an interface path; null with the Windows error
  // set when there is none (2) or it cannot be opened.
  // Outside a machine, the host's own drives (host_drives.h).
  static std::shared_ptr<Device> Open(std::u16string_view path, DWORD* error);

  Kind kind() const { return kind_; }
  char letter() const { return letter_; }
  const mmc::DriveConfig& config() const { return config_; }
  uint32_t DeviceNumber() const { return config_.deviceNumber; }
  uint32_t MaxTransfer() const;
  uint32_t AlignmentMask() const;

  // One command from the handle `handleId` (0: the class driver itself, which its own lock does not
  // stop), logged in the drive's commands.log; a drive locked for exclusive access by another handle
  // refuses it (error 5).
  scsi::Result Execute(const scsi::Command& command, uint64_t handleId);
  // Adds a line about the class driver's own doings to commands.log.
  void Log(const std::string& event);
  // Runs `change` on the class driver's state under the drive's lock and saves it; false with the
  // Windows error when the drive's files cannot be used. A disk has none: `change` gets null.
  bool WithClassState(const std::function<void(ClassState*)>& change, DWORD* error);

 private:
  static std::shared_ptr<Device> OpenHostDrive(std::u16string_view path, DWORD* error);

  Kind kind_ = Kind::Cdrom;
  char letter_ = 0;
  std::string folder_;  // recorders/<x>; empty for a disk
  mmc::DriveConfig config_;
  mmc::FaultScript faults_;
  std::shared_ptr<class HostSgIo> host_;  // a real drive
  ClassState hostState_;                  // a host drive outside a machine: the class driver's state
  mmc::DriveState diskState_;             // a disk keeps nothing
  mmc::MemoryImage diskImage_;
};

class DeviceHandle : public KernelObject {
 public:
  DeviceHandle(std::shared_ptr<Device> device, DWORD access);
  ~DeviceHandle() override;

  Device& device() { return *device_; }
  bool CanRead() const;
  bool CanWrite() const;
  // What this handle holds of the class driver's locks, released when it closes.
  uint64_t id() const { return id_; }
  uint32_t ejectionHolds = 0;
  uint32_t notificationHolds = 0;
  bool holdsLock = false;

 private:
  std::shared_ptr<Device> device_;
  DWORD access_;
  uint64_t id_;
};

// Opens a device path for CreateFileW: the handle, or INVALID_HANDLE_VALUE with the last error set.
// `isDevice` tells whether the path names a device at all (else it is a file path).
HANDLE OpenDevice(LPCWSTR path, DWORD access, DWORD disposition, bool* isDevice);

// Sends PREVENT ALLOW MEDIUM REMOVAL from the class driver; the Windows error of a failure.
DWORD SendPreventAllow(Device& device, bool prevent);

}  // namespace winhost::devices
