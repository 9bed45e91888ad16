#pragma once
// The bottom of the drive layer: an opened device and SCSI commands sent to it through the system's
// SCSI pass-through. Results are 0 or a negative library error code; a command's SCSI outcome is in
// its ScsiResult and is judged by the layers above.
#include <windows.h>

#include <cstdint>

// An opened device, taken for exclusive use when it is a CD/DVD device on Vista or later.
struct DriveDevice {
  HANDLE handle = INVALID_HANDLE_VALUE;
  uint32_t deviceType = 0;     // SCSI peripheral device type (5 = CD/DVD device)
  uint8_t locked = 0;          // exclusive access is held and must be released before closing
  uint8_t mediumChanged = 0;   // a unit attention told of a medium change; cleared by who acts on it
  uint32_t alignmentMask = 0;  // the adapter's, once known; data always goes aligned to a page as well
  void* bounce = nullptr;      // page-aligned copy of a data buffer that is not aligned enough
  uint32_t bounceSize = 0;
};

constexpr uint32_t kCdDvdDevice = 5;

// Data direction of a request that carries a data buffer.
enum ScsiDirection : uint32_t {
  ScsiDataIn = 1,
  ScsiDataOut = 2,
  ScsiDataInToo = 3,  // also from the device, as 1
};

struct ScsiRequest {
  void* data = nullptr;  // null when the command moves no data
  uint32_t transferLength = 0;
  uint32_t direction = 0;
  uint32_t cdbLength = 0;
  uint8_t cdb[16] = {};
};

constexpr uint8_t ScsiStatusGood = 0;
constexpr uint8_t ScsiStatusCheckCondition = 2;
constexpr uint32_t kSenseLength = 18;

// What one command did. The sense bytes are fixed-format sense data (SPC-3 4.5.3).
struct ScsiResult {
  uint32_t transferred = 0;
  uint8_t sense[kSenseLength] = {};
  uint8_t opcode = 0;
  uint8_t status = 0;
};

// Fixed-format sense data fields (SPC-3 4.5.3).
inline bool SenseValid(const uint8_t* sense) {
  return (sense[0] & 0x70) != 0;
}
inline uint8_t SenseKey(const uint8_t* sense) {
  return sense[2] & 0x0F;
}
inline uint8_t SenseAsc(const uint8_t* sense) {
  return sense[12];
}
inline uint8_t SenseAscq(const uint8_t* sense) {
  return sense[13];
}
// The sense-key-specific field is there and valid (additional length reaches it, SKSV set).
inline bool SenseHasProgress(const uint8_t* sense) {
  return sense[7] + 8 >= 18 && (sense[15] & 0x80) != 0;
}
inline uint32_t SenseProgress(const uint8_t* sense) {
  return uint32_t{sense[16]} << 8 | sense[17];
}

// Sends one command and fills `result`. Returns 0 whatever the SCSI status, a negative code when the
// command could not be delivered, and -87 for a malformed request (the device is not touched). A data
// buffer not aligned to the adapter travels through an aligned copy; a unit attention (power on, reset,
// medium change) is told once to the next command, which is then sent again, a few times at most; a
// WRITE told of a medium change is not, and comes back with that unit attention.
int ScsiExecute(DriveDevice* device, const ScsiRequest& request, ScsiResult* result);

// Storage adapter limits of a device.
struct AdapterLimits {
  uint32_t maxTransferLength = 0;
  uint32_t alignmentMask = 0;
};
int QueryAdapterLimits(DriveDevice* device, AdapterLimits* limits);

// The system's number of the storage device behind a handle.
int GetDeviceNumber(HANDLE handle, uint32_t* number);

// Exclusive access to a CD-ROM device under the caller name, and its release.
int DeviceLockExclusive(DriveDevice* device);
int DeviceUnlockExclusive(DriveDevice* device);

// Before Vista: a second handle on the path that keeps the medium in the drive and turns off media
// change notification. Does nothing (and succeeds) on Vista and later.
int LegacyMediaLock(const WCHAR* path, HANDLE* lock);
void LegacyMediaUnlock(HANDLE* lock);

bool IsVistaOrLater();

// Calls `visit` with the path of each present device interface of a class, until it returns false.
using InterfaceVisitor = bool (*)(void* data, const WCHAR* path);
int EnumerateDeviceInterfaces(const GUID& interfaceClass, InterfaceVisitor visit, void* data);
