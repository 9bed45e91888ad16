// DeviceIoControl on device handles: SCSI pass-through, the storage requests (device number,
// adapter and device properties, removal prevention, media-change notification, eject and load)
// and the CD-ROM exclusive access lock, with the checks and errors of the Windows storage stack.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <type_traits>
#include <cstring>

#include <ntddcdrm.h>
#include <ntddscsi.h>
#include <windows.h>
#include <winhost/machine.h>

#include "devices/device_object.h"

namespace winhost::devices {
namespace {

// Set by a handler: the bytes returned, or the Windows error.
struct Outcome {
  DWORD error = 0;
  DWORD returned = 0;
};

Outcome Fail(DWORD error) {
  return {error, 0};
}

// The Windows error of a command that the class driver sent for a storage request.
DWORD ClassError(const scsi::Result& r) {
  if (r.error) return r.error;
  if (r.status == scsi::kGood) return 0;
  if (r.status != scsi::kCheckCondition || r.senseLength < 3) return ERROR_IO_DEVICE;
  switch (r.sense[2] & 0x0F) {
    case 0x0:
    case 0x1:
      return 0;
    case 0x2:
      return ERROR_NOT_READY;
    case 0x3:
      return ERROR_CRC;
    case 0x5:
      return ERROR_INVALID_FUNCTION;
    case 0x6:
      return ERROR_MEDIA_CHANGED;
    case 0x7:
      return ERROR_WRITE_PROTECT;
    default:
      return ERROR_IO_DEVICE;
  }
}

DWORD SendSimple(Device& device, uint64_t handle, std::array<uint8_t, 16> cdb, std::size_t length, uint32_t timeout) {
  scsi::Command c;
  c.cdb = cdb;
  c.cdbLength = length;
  c.timeoutSeconds = timeout;
  return ClassError(device.Execute(c, handle));
}

// IOCTL_SCSI_PASS_THROUGH(_DIRECT). The header is checked as the port driver checks it: its length
// must be this build's record size (else 1306), the CDB 1 to 16 bytes, the direction known, the
// sense area inside the output buffer, a time-out given, and the data within the adapter's maximum
// transfer and alignment (else 87).
template <class Header>
Outcome PassThrough(DeviceHandle& h, const void* in, DWORD inSize, void* out, DWORD outSize) {
  if (!h.CanRead() || !h.CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  if (!in || inSize < sizeof(Header) || !out || outSize < sizeof(Header)) return Fail(ERROR_INVALID_PARAMETER);
  Header header;
  std::memcpy(&header, in, sizeof header);
  if (header.Length != sizeof(Header)) return Fail(ERROR_REVISION_MISMATCH);
  if (header.CdbLength == 0 || header.CdbLength > 16 || header.DataIn > SCSI_IOCTL_DATA_UNSPECIFIED ||
      header.TimeOutValue == 0 || header.TimeOutValue > 108000) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (header.SenseInfoLength && (header.SenseInfoOffset < sizeof(Header) ||
                                 uint64_t(header.SenseInfoOffset) + header.SenseInfoLength > outSize)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  Device& device = h.device();
  const bool moves = header.DataIn != SCSI_IOCTL_DATA_UNSPECIFIED && header.DataTransferLength > 0;
  uint8_t* data = nullptr;
  if (moves) {
    if (header.DataTransferLength > device.MaxTransfer()) return Fail(ERROR_INVALID_PARAMETER);
    if constexpr (std::is_same_v<Header, SCSI_PASS_THROUGH_DIRECT>) {
      data = static_cast<uint8_t*>(header.DataBuffer);
      if (!data || (reinterpret_cast<uintptr_t>(data) & device.AlignmentMask())) return Fail(ERROR_INVALID_PARAMETER);
    } else {
      // The data travels inside the request's own buffers.
      const uint64_t offset = header.DataBufferOffset;
      const bool intoOut = header.DataIn == SCSI_IOCTL_DATA_IN;
      if (offset < sizeof(Header) || offset + header.DataTransferLength > (intoOut ? outSize : inSize)) {
        return Fail(ERROR_INVALID_PARAMETER);
      }
      data = (intoOut ? static_cast<uint8_t*>(out) : const_cast<uint8_t*>(static_cast<const uint8_t*>(in))) + offset;
    }
  }
  scsi::Command c;
  std::memcpy(c.cdb.data(), header.Cdb, header.CdbLength);
  c.cdbLength = header.CdbLength;
  c.direction = !moves                                ? scsi::Direction::None
                : header.DataIn == SCSI_IOCTL_DATA_IN ? scsi::Direction::In
                                                      : scsi::Direction::Out;
  c.data = data;
  c.length = moves ? header.DataTransferLength : 0;
  c.timeoutSeconds = header.TimeOutValue;
  const scsi::Result r = device.Execute(c, h.id());
  if (r.error) return Fail(r.error);

  // The header goes back with the status, the bytes moved and the sense data returned.
  if (out != in) std::memmove(out, in, std::min<std::size_t>(inSize, outSize));
  header.ScsiStatus = r.status;
  header.DataTransferLength = static_cast<ULONG>(r.transferred);
  const std::size_t sense =
      r.status == scsi::kCheckCondition ? std::min<std::size_t>(r.senseLength, header.SenseInfoLength) : 0;
  header.SenseInfoLength = static_cast<UCHAR>(sense);
  if (sense) std::memcpy(static_cast<uint8_t*>(out) + header.SenseInfoOffset, r.sense.data(), sense);
  std::memcpy(out, &header, sizeof header);
  DWORD returned = sizeof(Header);
  if (sense) returned = std::max<DWORD>(returned, header.SenseInfoOffset + static_cast<DWORD>(sense));
  if constexpr (!std::is_same_v<Header, SCSI_PASS_THROUGH_DIRECT>) {
    if (c.direction == scsi::Direction::In) {
      returned = std::max<DWORD>(returned, static_cast<DWORD>(header.DataBufferOffset + r.transferred));
    }
  }
  return {0, returned};
}

Outcome DeviceNumber(Device& device, void* out, DWORD outSize) {
  if (!out || outSize < sizeof(STORAGE_DEVICE_NUMBER)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  STORAGE_DEVICE_NUMBER n;
  n.DeviceType = device.kind() == Device::Kind::Cdrom ? FILE_DEVICE_CD_ROM : FILE_DEVICE_DISK;
  n.DeviceNumber = device.DeviceNumber();
  n.PartitionNumber = device.kind() == Device::Kind::Cdrom ? 0xFFFFFFFF : 1;
  std::memcpy(out, &n, sizeof n);
  return {0, sizeof n};
}

// Copies a descriptor whole or as much as fits, as the storage stack does: a caller that sent only
// the 8-byte header learns the size from it.
Outcome Descriptor(const std::vector<uint8_t>& d, void* out, DWORD outSize) {
  if (!out || outSize < sizeof(STORAGE_DESCRIPTOR_HEADER)) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD n = std::min<DWORD>(outSize, static_cast<DWORD>(d.size()));
  std::memcpy(out, d.data(), n);
  return {0, n};
}

Outcome QueryProperty(Device& device, const void* in, DWORD inSize, void* out, DWORD outSize) {
  if (!in || inSize < offsetof(STORAGE_PROPERTY_QUERY, AdditionalParameters)) return Fail(ERROR_INVALID_PARAMETER);
  STORAGE_PROPERTY_QUERY q;
  std::memcpy(&q, in, std::min<std::size_t>(inSize, sizeof q));
  if (q.PropertyId != StorageAdapterProperty && q.PropertyId != StorageDeviceProperty) return Fail(ERROR_NOT_SUPPORTED);
  if (q.QueryType == PropertyExistsQuery) return {0, 0};
  if (q.QueryType != PropertyStandardQuery) return Fail(ERROR_INVALID_PARAMETER);
  if (q.PropertyId == StorageAdapterProperty) {
    STORAGE_ADAPTER_DESCRIPTOR a{};
    a.Version = a.Size = sizeof a;
    a.MaximumTransferLength = device.MaxTransfer();
    a.MaximumPhysicalPages = device.MaxTransfer() / 4096 + 1;
    a.AlignmentMask = device.AlignmentMask();
    a.AcceleratedTransfer = TRUE;
    a.BusType = BusTypeSata;
    a.BusMajorVersion = 2;
    std::vector<uint8_t> bytes(sizeof a);
    std::memcpy(bytes.data(), &a, sizeof a);
    return Descriptor(bytes, out, outSize);
  }
  // The device descriptor, followed by its NUL-terminated texts.
  const mmc::DriveConfig& c = device.config();
  STORAGE_DEVICE_DESCRIPTOR d{};
  d.Version = sizeof d;
  d.DeviceType = device.kind() == Device::Kind::Cdrom ? 0x05 : 0x00;
  d.RemovableMedia = device.kind() == Device::Kind::Cdrom;
  d.BusType = BusTypeSata;
  std::vector<uint8_t> bytes(sizeof d);
  const auto text = [&](const std::string& s, DWORD* offset) {
    *offset = static_cast<DWORD>(bytes.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  };
  text(c.vendor, &d.VendorIdOffset);
  text(c.product, &d.ProductIdOffset);
  text(c.revision, &d.ProductRevisionOffset);
  text(c.serial, &d.SerialNumberOffset);
  d.Size = static_cast<DWORD>(bytes.size());
  std::memcpy(bytes.data(), &d, sizeof d);
  return Descriptor(bytes, out, outSize);
}

bool ReadFlag(const void* in, DWORD inSize, BOOLEAN* flag) {
  if (!in || inSize < sizeof(PREVENT_MEDIA_REMOVAL)) return false;
  *flag = static_cast<const PREVENT_MEDIA_REMOVAL*>(in)->PreventMediaRemoval;
  return true;
}

// IOCTL_STORAGE_EJECTION_CONTROL: held by the handle, the first holder of the drive has the class
// driver send PREVENT, the last one out ALLOW.
Outcome EjectionControl(DeviceHandle& h, const void* in, DWORD inSize) {
  BOOLEAN prevent = FALSE;
  if (!ReadFlag(in, inSize, &prevent)) return Fail(ERROR_INVALID_PARAMETER);
  if (!prevent && !h.ejectionHolds) return Fail(ERROR_INVALID_PARAMETER);
  const long pid = getpid();
  bool first = false, last = false;
  DWORD error = 0;
  if (!h.device().WithClassState(
          [&](ClassState* c) {
            auto& holders = c->ejectionHolders;
            std::erase_if(holders, [](const auto& e) { return !ProcessAlive(e.first); });
            auto mine = std::find_if(holders.begin(), holders.end(), [pid](const auto& e) { return e.first == pid; });
            if (prevent) {
              first = holders.empty();
              if (mine == holders.end()) {
                holders.emplace_back(pid, 1);
              } else {
                ++mine->second;
              }
            } else if (mine != holders.end()) {
              if (--mine->second == 0) holders.erase(mine);
              last = holders.empty();
            }
          },
          &error)) {
    return Fail(error);
  }
  prevent ? ++h.ejectionHolds : --h.ejectionHolds;
  h.device().Log(prevent ? "ejection control: medium held" : "ejection control: medium let go");
  if (first || last) {
    if (const DWORD e = SendPreventAllow(h.device(), prevent)) return Fail(e);
  }
  return {};
}

// IOCTL_STORAGE_MCN_CONTROL: TRUE turns media-change notification off while the handle holds it.
Outcome NotificationControl(DeviceHandle& h, const void* in, DWORD inSize) {
  BOOLEAN off = FALSE;
  if (!ReadFlag(in, inSize, &off)) return Fail(ERROR_INVALID_PARAMETER);
  if (!off && !h.notificationHolds) return Fail(ERROR_INVALID_PARAMETER);
  const long pid = getpid();
  DWORD error = 0;
  if (!h.device().WithClassState(
          [&](ClassState* c) {
            auto& holders = c->notificationOff;
            auto mine = std::find_if(holders.begin(), holders.end(), [pid](const auto& e) { return e.first == pid; });
            if (off) {
              if (mine == holders.end()) {
                holders.emplace_back(pid, 1);
              } else {
                ++mine->second;
              }
            } else if (mine != holders.end() && --mine->second == 0) {
              holders.erase(mine);
            }
          },
          &error)) {
    return Fail(error);
  }
  off ? ++h.notificationHolds : --h.notificationHolds;
  h.device().Log(off ? "media-change notification off" : "media-change notification on");
  return {};
}

bool ValidCallerName(const UCHAR* name) {
  std::size_t n = 0;
  while (n < CDROM_EXCLUSIVE_CALLER_LENGTH && name[n]) {
    const char c = static_cast<char>(name[n++]);
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(" .,:;-_", c)) return false;
  }
  return n > 0 && n < CDROM_EXCLUSIVE_CALLER_LENGTH;
}

// IOCTL_CDROM_EXCLUSIVE_ACCESS (Windows Vista and later): query, lock and unlock.
Outcome ExclusiveAccess(DeviceHandle& h, const void* in, DWORD inSize, void* out, DWORD outSize) {
  if (Settings().versionMajor < 6) return Fail(ERROR_INVALID_FUNCTION);
  if (!in || inSize < sizeof(CDROM_EXCLUSIVE_ACCESS)) return Fail(ERROR_BAD_LENGTH);
  CDROM_EXCLUSIVE_ACCESS request;
  std::memcpy(&request, in, sizeof request);
  const long pid = getpid();
  Outcome outcome;
  DWORD error = 0;
  switch (request.RequestType) {
    case ExclusiveAccessQueryState:
      if (!out || outSize < sizeof(CDROM_EXCLUSIVE_LOCK_STATE)) return Fail(ERROR_INSUFFICIENT_BUFFER);
      if (!h.device().WithClassState(
              [&](ClassState* c) {
                CDROM_EXCLUSIVE_LOCK_STATE state{};
                state.LockState = c->lockPid && ProcessAlive(c->lockPid);
                if (state.LockState)
                  std::memcpy(state.CallerName, c->lockCaller.data(), std::min<std::size_t>(c->lockCaller.size(), 63));
                std::memcpy(out, &state, sizeof state);
              },
              &error)) {
        return Fail(error);
      }
      return {0, sizeof(CDROM_EXCLUSIVE_LOCK_STATE)};
    case ExclusiveAccessLockDevice: {
      if (inSize < sizeof(CDROM_EXCLUSIVE_LOCK)) return Fail(ERROR_BAD_LENGTH);
      CDROM_EXCLUSIVE_LOCK lock;
      std::memcpy(&lock, in, sizeof lock);
      if (!ValidCallerName(lock.CallerName)) return Fail(ERROR_INVALID_PARAMETER);
      if (!h.device().WithClassState(
              [&](ClassState* c) {
                if (c->lockPid && ProcessAlive(c->lockPid)) {
                  outcome = Fail(ERROR_ACCESS_DENIED);  // already locked, by this handle or another
                  return;
                }
                c->lockPid = pid;
                c->lockHandle = h.id();
                c->lockCaller = reinterpret_cast<const char*>(lock.CallerName);
                h.holdsLock = true;
              },
              &error)) {
        return Fail(error);
      }
      if (!outcome.error)
        h.device().Log("exclusive access locked as \"" + std::string(reinterpret_cast<const char*>(lock.CallerName)) +
                       "\"");
      return outcome;
    }
    case ExclusiveAccessUnlockDevice:
      if (!h.device().WithClassState(
              [&](ClassState* c) {
                if (c->lockPid != pid || c->lockHandle != h.id()) {
                  outcome = Fail(ERROR_INVALID_FUNCTION);  // the device is not locked by this handle
                  return;
                }
                c->lockPid = 0;
                c->lockHandle = 0;
                c->lockCaller.clear();
                h.holdsLock = false;
              },
              &error)) {
        return Fail(error);
      }
      if (!outcome.error) h.device().Log("exclusive access released");
      return outcome;
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

// Whether another handle holds the drive's exclusive access.
bool LockedByAnother(DeviceHandle& h) {
  bool locked = false;
  DWORD error = 0;
  const long pid = getpid();
  h.device().WithClassState(
      [&](ClassState* c) {
        locked = c && c->lockPid && ProcessAlive(c->lockPid) && !(c->lockPid == pid && c->lockHandle == h.id());
      },
      &error);
  return locked;
}

Outcome Control(DeviceHandle& h, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize) {
  // The control code names the access the handle needs.
  const DWORD access = (code >> 14) & 3;
  if (((access & FILE_READ_ACCESS) && !h.CanRead()) || ((access & FILE_WRITE_ACCESS) && !h.CanWrite())) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  Device& device = h.device();
  const bool cdrom = device.kind() == Device::Kind::Cdrom;
  switch (code) {
    case IOCTL_SCSI_PASS_THROUGH_DIRECT:
      return PassThrough<SCSI_PASS_THROUGH_DIRECT>(h, in, inSize, out, outSize);
    case IOCTL_SCSI_PASS_THROUGH:
      return PassThrough<SCSI_PASS_THROUGH>(h, in, inSize, out, outSize);
    case IOCTL_STORAGE_GET_DEVICE_NUMBER:
      return DeviceNumber(device, out, outSize);
    case IOCTL_STORAGE_QUERY_PROPERTY:
      return QueryProperty(device, in, inSize, out, outSize);
    case IOCTL_STORAGE_CHECK_VERIFY:
      return Outcome{SendSimple(device, h.id(), {0x00}, 6, 10), 0};
    default:
      break;
  }
  // The rest belongs to a removable-media class driver.
  if (!cdrom) return Fail(ERROR_INVALID_FUNCTION);
  if (code == IOCTL_CDROM_EXCLUSIVE_ACCESS) return ExclusiveAccess(h, in, inSize, out, outSize);
  if (LockedByAnother(h)) return Fail(ERROR_ACCESS_DENIED);
  switch (code) {
    case IOCTL_STORAGE_EJECTION_CONTROL:
      return EjectionControl(h, in, inSize);
    case IOCTL_STORAGE_MCN_CONTROL:
      return NotificationControl(h, in, inSize);
    case IOCTL_STORAGE_MEDIA_REMOVAL: {
      BOOLEAN prevent = FALSE;
      if (!ReadFlag(in, inSize, &prevent)) return Fail(ERROR_INVALID_PARAMETER);
      return Outcome{SendPreventAllow(device, prevent != FALSE), 0};
    }
    case IOCTL_STORAGE_EJECT_MEDIA:
      return Outcome{SendSimple(device, h.id(), {0x1B, 0, 0, 0, 0x02, 0}, 6, 60), 0};
    case IOCTL_STORAGE_LOAD_MEDIA:
      return Outcome{SendSimple(device, h.id(), {0x1B, 0, 0, 0, 0x03, 0}, 6, 60), 0};
    default:
      return Fail(ERROR_INVALID_FUNCTION);
  }
}

}  // namespace
}  // namespace winhost::devices

using namespace winhost::devices;

BOOL WINAPI DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                            LPDWORD returned, LPOVERLAPPED /*overlapped*/) {
  if (returned) *returned = 0;
  auto handle = winhost::LookupHandleAs<DeviceHandle>(device);
  if (!handle) {
    // A file or another object takes no device requests.
    SetLastError(winhost::LookupHandle(device) ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const Outcome o = Control(*handle, code, in, inSize, out, outSize);
  if (o.error) {
    SetLastError(o.error);
    return FALSE;
  }
  if (returned) *returned = o.returned;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
