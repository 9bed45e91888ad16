#include "drive/commands/device_open.h"

#include <new>

#include "context.h"
#include "drive/commands/mmc_commands.h"

namespace {

HANDLE OpenDevicePath(const WCHAR* path) {
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

int InquiryDeviceType(DriveDevice* device) {
  alignas(16) uint8_t answer[kInquiryLength] = {};
  ScsiResult result;
  if (const int error = ScsiExecute(device, InquiryCommand(answer), &result)) return error;
  if (result.status != ScsiStatusGood) return KYUDF_E_DRIVE_REPORTED;
  if (result.transferred < 36) return KYUDF_E_BAD_DEVICE_DATA;
  if ((answer[0] & 0xE0) != 0) return KYUDF_E_DRIVE_REPORTED;
  device->deviceType = answer[0] & 0x1F;
  return 0;
}

// Looks for the CD-ROM interface whose device number is the wanted one.
struct InterfaceSearch {
  uint32_t wanted = 0;
  HANDLE found = INVALID_HANDLE_VALUE;
  int lastError = 0;
};

bool MatchInterface(void* data, const WCHAR* path) {
  auto* search = static_cast<InterfaceSearch*>(data);
  const HANDLE handle = OpenDevicePath(path);
  if (handle == INVALID_HANDLE_VALUE) {
    search->lastError = MapSystemError(GetLastError());
    return true;
  }
  uint32_t number = 0;
  const int error = GetDeviceNumber(handle, &number);
  if (error == 0 && number == search->wanted) {
    search->found = handle;
    return false;
  }
  if (error != 0) search->lastError = error;
  CloseHandle(handle);
  return true;
}

// Reopens the device through its CD-ROM interface, which is where exclusive access can be taken.
int ReopenThroughInterface(DriveDevice* device) {
  InterfaceSearch search;
  const int numbered = GetDeviceNumber(device->handle, &search.wanted);
  CloseHandle(device->handle);
  device->handle = INVALID_HANDLE_VALUE;
  if (numbered != 0) return numbered;
  const int enumerated = EnumerateDeviceInterfaces(kCdromInterfaceClass, MatchInterface, &search);
  if (search.found == INVALID_HANDLE_VALUE) {
    if (enumerated != 0) return enumerated;
    return search.lastError != 0 ? search.lastError : KYUDF_E_WRITE_FAULT;
  }
  device->handle = search.found;
  device->locked = 1;
  if (const int locked = DeviceLockExclusive(device)) {
    CloseHandle(device->handle);
    device->handle = INVALID_HANDLE_VALUE;
    return locked;
  }
  return 0;
}

void FreeDevice(DriveDevice* device) {
  if (device->bounce != nullptr) VirtualFree(device->bounce, 0, MEM_RELEASE);
  delete device;
}

}  // namespace

int DeviceOpen(const WCHAR* path, DriveDevice** device) {
  *device = nullptr;
  auto* opened = new (std::nothrow) DriveDevice;
  if (opened == nullptr) return KYUDF_E_NO_MEMORY;
  opened->handle = OpenDevicePath(path);
  if (opened->handle == INVALID_HANDLE_VALUE) {
    const int result = MapSystemError(GetLastError());
    delete opened;
    return result;
  }
  int result = InquiryDeviceType(opened);
  if (result != 0) {
    CloseHandle(opened->handle);
  } else if (IsVistaOrLater() && opened->deviceType == kCdDvdDevice) {
    result = ReopenThroughInterface(opened);
  }
  if (result != 0) {
    FreeDevice(opened);
    return result;
  }
  *device = opened;
  return 0;
}

void DeviceClose(DriveDevice* device) {
  if (device == nullptr) return;
  if (device->locked) DeviceUnlockExclusive(device);
  CloseHandle(device->handle);
  FreeDevice(device);
}
