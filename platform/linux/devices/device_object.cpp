#include "devices/device_object.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>

#include <winhost/machine.h>

#include "devices/device_paths.h"
#include "devices/host_drives.h"
#include "devices/mmc/recorder.h"
#include "devices/sg_io_target.h"
#include "utf16.h"

namespace winhost::devices {
namespace {

std::atomic<uint64_t> nextHandleId{1};

mmc::FaultScript DiskFaults() {
  mmc::FaultScript f;
  f.disk = true;
  return f;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "2025-01-31 14:05:09.123  4711 ": when and who, the start of a line of commands.log.
std::string Stamp() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  tm local;
  localtime_r(&tv.tv_sec, &local);
  char when[64];
  const std::size_t n = std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(when + n, sizeof when - n, ".%03ld  %ld ", static_cast<long>(tv.tv_usec / 1000),
                static_cast<long>(getpid()));
  return when;
}

// "... 2A 00 00 00 00 10 00 00 20 00  GOOD  65536": the CDB, the outcome and the bytes moved.
std::string LogLine(const scsi::Command& c, const scsi::Result& r) {
  std::string line = Stamp();
  char hex[4];
  for (std::size_t i = 0; i < c.cdbLength && i < c.cdb.size(); ++i) {
    std::snprintf(hex, sizeof hex, " %02X", c.cdb[i]);
    line += hex;
  }
  return line + "  " + mmc::Recorder::Describe(r) + "  " + std::to_string(r.transferred);
}

}  // namespace

std::shared_ptr<Device> Device::OpenHostDrive(std::u16string_view path, DWORD* error) {
  auto device = std::make_shared<Device>();
  if (!FindHostDrive(path, &device->config_)) return nullptr;
  if (const uint32_t e = HostSgIo::Open(device->config_.hostDevice, &device->host_)) {
    *error = e;
    return nullptr;
  }
  return device;
}

std::shared_ptr<Device> Device::Open(std::u16string_view path, DWORD* error) {
  *error = ERROR_FILE_NOT_FOUND;
  const std::string& root = MachineRoot();
  const DevicePath p = ParseDevicePath(path);
  if (!root.empty() && p.kind == DevicePath::Kind::NotADevice) return nullptr;
  if (root.empty()) return OpenHostDrive(path, error);
  auto device = std::make_shared<Device>();
  std::string why;
  // Finds the CD/DVD drive the path names, reading its configuration and fault script.
  for (char letter : RecorderLetters(root)) {
    const std::string folder = RecorderFolder(root, letter);
    mmc::DriveConfig config;
    mmc::FaultScript faults;
    if (!ReadDriveConfig(folder, &config, &why) || !ReadFaults(folder, &faults, &why)) {
      if (p.kind == DevicePath::Kind::Letter && p.letter == letter) {
        *error = ERROR_FILE_CORRUPT;
        return nullptr;
      }
      continue;
    }
    const bool named = (p.kind == DevicePath::Kind::Letter && p.letter == letter) ||
                       (p.kind == DevicePath::Kind::CdRom && !faults.disk && config.deviceNumber == p.number) ||
                       (p.kind == DevicePath::Kind::Interface && !faults.disk && !faults.noInterface &&
                        utf16::EqualIgnoreCase(InterfacePath(config, letter), path));
    if (!named) continue;
    device->kind_ = faults.disk ? Kind::Disk : Kind::Cdrom;
    device->letter_ = letter;
    device->folder_ = folder;
    device->config_ = config;
    device->faults_ = faults;
    if (!config.hostDevice.empty()) {
      if (const uint32_t e = HostSgIo::Open(config.hostDevice, &device->host_)) {
        *error = e;
        return nullptr;
      }
    }
    return device;
  }
  // The device of a file-system drive of the machine is its disk.
  const char lower = static_cast<char>(p.letter - 'A' + 'a');
  if (p.kind == DevicePath::Kind::Letter && IsFolder(root + "/drives/" + std::string(1, lower))) {
    device->kind_ = Kind::Disk;
    device->letter_ = p.letter;
    device->config_.product = "Virtual Disk";
    device->config_.deviceNumber = static_cast<uint32_t>(p.letter - 'A');
    device->faults_ = DiskFaults();
    return device;
  }
  return nullptr;
}

uint32_t Device::MaxTransfer() const {
  return host_ ? host_->MaxTransfer() : config_.maxTransfer;
}
uint32_t Device::AlignmentMask() const {
  return host_ ? host_->AlignmentMask() : config_.alignmentMask;
}

scsi::Result Device::Execute(const scsi::Command& command, uint64_t handleId) {
  scsi::Result result;
  if (folder_.empty() && host_) {  // a host drive outside a machine
    SgIoTarget target(*host_);
    return target.Execute(command);
  }
  if (folder_.empty()) {  // a disk of a file-system drive
    mmc::ManualClock clock;
    mmc::Recorder disk(config_, diskState_, diskImage_, clock, faults_);
    return disk.Execute(command);
  }
  std::string why;
  auto session = DriveSession::Open(folder_, &why);
  if (!session) {
    result.error = ERROR_NOT_READY;
    return result;
  }
  // A drive locked for exclusive access serves the locking handle only.
  const ClassState& c = session->state().device;
  if (handleId && c.lockPid && !(c.lockPid == getpid() && c.lockHandle == handleId) && ProcessAlive(c.lockPid)) {
    result.error = ERROR_ACCESS_DENIED;
    return result;
  }
  if (host_) {
    SgIoTarget target(*host_);
    result = target.Execute(command);
  } else {
    mmc::ScaledClock clock(config_.clockSpeed);
    mmc::Recorder recorder(config_, session->state().drive, session->image(), clock, faults_);
    result = recorder.Execute(command);
    if (!session->Save() && !result.error) result.error = ERROR_WRITE_FAULT;
  }
  LogCommand(folder_, LogLine(command, result));
  return result;
}

void Device::Log(const std::string& event) {
  if (!folder_.empty()) LogCommand(folder_, Stamp() + " " + event);
}

bool Device::WithClassState(const std::function<void(ClassState*)>& change, DWORD* error) {
  if (folder_.empty()) {
    change(host_ ? &hostState_ : nullptr);
    return true;
  }
  std::string why;
  auto session = DriveSession::Open(folder_, &why);
  if (!session) {
    *error = ERROR_NOT_READY;
    return false;
  }
  change(&session->state().device);
  if (!session->Save()) {
    *error = ERROR_WRITE_FAULT;
    return false;
  }
  return true;
}

DeviceHandle::DeviceHandle(std::shared_ptr<Device> device, DWORD access)
    : device_(std::move(device)), access_(access), id_(nextHandleId++) {}

bool DeviceHandle::CanRead() const {
  return access_ & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
}
bool DeviceHandle::CanWrite() const {
  return access_ & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA);
}

DeviceHandle::~DeviceHandle() {
  if (!ejectionHolds && !notificationHolds && !holdsLock) return;
  // Closing the handle gives up what it held: its exclusive access, its share of removal prevention
  // (the last one out lets the medium go) and of media-change notification being off.
  bool allow = false;
  DWORD error = 0;
  const long pid = getpid();
  device_->WithClassState(
      [&](ClassState* c) {
        if (!c) return;
        if (c->lockPid == pid && c->lockHandle == id_) {
          c->lockPid = 0;
          c->lockHandle = 0;
          c->lockCaller.clear();
        }
        const auto release = [pid](std::vector<std::pair<long, uint32_t>>& holders, uint32_t count) {
          for (auto it = holders.begin(); it != holders.end(); ++it) {
            if (it->first != pid) continue;
            it->second = it->second > count ? it->second - count : 0;
            if (!it->second) holders.erase(it);
            break;
          }
        };
        if (holdsLock) device_->Log("exclusive access released: the handle closed");
        release(c->ejectionHolders, ejectionHolds);
        release(c->notificationOff, notificationHolds);
        allow = ejectionHolds && c->ejectionHolders.empty();
      },
      &error);
  if (allow) SendPreventAllow(*device_, false);
}

DWORD SendPreventAllow(Device& device, bool prevent) {
  scsi::Command c;
  c.cdb = {0x1E, 0, 0, 0, uint8_t(prevent ? 1 : 0), 0};
  c.cdbLength = 6;
  c.timeoutSeconds = 10;
  const scsi::Result r = device.Execute(c, 0);
  if (r.error) return r.error;
  return r.status == scsi::kGood ? 0 : ERROR_IO_DEVICE;
}

HANDLE OpenDevice(LPCWSTR path, DWORD access, DWORD /*disposition*/, bool* isDevice) {
  const std::u16string_view p(path, utf16::Length(path));
  *isDevice = ParseDevicePath(p).kind != DevicePath::Kind::NotADevice || (MachineRoot().empty() && IsHostDevicePath(p));
  if (!*isDevice) return INVALID_HANDLE_VALUE;
  DWORD error = 0;
  std::shared_ptr<Device> device = Device::Open(p, &error);
  if (!device) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return RegisterHandle(std::make_shared<DeviceHandle>(std::move(device), access));
}

}  // namespace winhost::devices
