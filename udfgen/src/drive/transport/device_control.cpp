// Control codes that hold a drive for us: exclusive access to a CD-ROM device (Vista and later), and
// before Vista a handle that keeps the medium in the drive with media change notification off.
#include <windows.h>
#include <winioctl.h>
#include <ntddcdrm.h>

#include <cstring>

#include "cdrom_exclusive_access.h"

#include "context.h"
#include "drive/transport/scsi_transport.h"

namespace {

// The name under which the lock is held; other programs asking for the drive are told it.
constexpr char kCallerName[] = "Ombrevaltine";

bool Control(HANDLE handle, DWORD code, void* input, DWORD inputLength) {
  DWORD returned = 0;
  return DeviceIoControl(handle, code, input, inputLength, nullptr, 0, &returned, nullptr) != FALSE;
}

}  // namespace

bool IsVistaOrLater() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return true;
  return version.dwMajorVersion > 5;
}

int DeviceLockExclusive(DriveDevice* device) {
  CDROM_EXCLUSIVE_LOCK lock = {};
  lock.Access.RequestType = ExclusiveAccessLockDevice;
  lock.Access.Flags = CDROM_LOCK_IGNORE_VOLUME;
  std::strncpy(reinterpret_cast<char*>(lock.CallerName), kCallerName, sizeof lock.CallerName - 1);
  if (!Control(device->handle, IOCTL_CDROM_EXCLUSIVE_ACCESS, &lock, sizeof lock)) return MapSystemError(GetLastError());
  return 0;
}

int DeviceUnlockExclusive(DriveDevice* device) {
  CDROM_EXCLUSIVE_ACCESS unlock = {};
  unlock.RequestType = ExclusiveAccessUnlockDevice;
  unlock.Flags = 0;
  if (!Control(device->handle, IOCTL_CDROM_EXCLUSIVE_ACCESS, &unlock, sizeof unlock))
    return MapSystemError(GetLastError());
  return 0;
}

int LegacyMediaLock(const WCHAR* path, HANDLE* lock) {
  *lock = nullptr;
  if (IsVistaOrLater()) return 0;
  const HANDLE handle =
      CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return MapSystemError(GetLastError());
  BOOLEAN on = TRUE;  // PREVENT_MEDIA_REMOVAL: prevent removal; for the notification switch: turn it off
  if (!Control(handle, IOCTL_STORAGE_EJECTION_CONTROL, &on, sizeof on) ||
      !Control(handle, IOCTL_STORAGE_MCN_CONTROL, &on, sizeof on)) {
    const int result = MapSystemError(GetLastError());
    CloseHandle(handle);
    return result;
  }
  *lock = handle;
  return 0;
}

void LegacyMediaUnlock(HANDLE* lock) {
  if (*lock == nullptr) return;
  CloseHandle(*lock);
  *lock = nullptr;
}
