#pragma once
// CD-ROM exclusive access, as Microsoft documents IOCTL_CDROM_EXCLUSIVE_ACCESS and its records for
// ntddcdrm.h. The mingw-w64 headers do not carry them, so they are declared here when missing.
#include <windows.h>
#include <winioctl.h>
#include <ntddcdrm.h>

#ifndef IOCTL_CDROM_EXCLUSIVE_ACCESS
#define IOCTL_CDROM_EXCLUSIVE_ACCESS \
  CTL_CODE(IOCTL_CDROM_BASE, 0x0017, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS)
#define CDROM_EXCLUSIVE_CALLER_LENGTH 64
#define CDROM_LOCK_IGNORE_VOLUME 0x00000001
typedef enum _EXCLUSIVE_ACCESS_REQUEST_TYPE {
  ExclusiveAccessQueryState,
  ExclusiveAccessLockDevice,
  ExclusiveAccessUnlockDevice
} EXCLUSIVE_ACCESS_REQUEST_TYPE;
typedef struct _CDROM_EXCLUSIVE_ACCESS {
  EXCLUSIVE_ACCESS_REQUEST_TYPE RequestType;
  ULONG Flags;
} CDROM_EXCLUSIVE_ACCESS, *PCDROM_EXCLUSIVE_ACCESS;
typedef struct _CDROM_EXCLUSIVE_LOCK {
  CDROM_EXCLUSIVE_ACCESS Access;
  UCHAR CallerName[CDROM_EXCLUSIVE_CALLER_LENGTH];
} CDROM_EXCLUSIVE_LOCK, *PCDROM_EXCLUSIVE_LOCK;
#endif

static_assert(sizeof(CDROM_EXCLUSIVE_ACCESS) == 8, "the unlock request has 8 bytes");
static_assert(sizeof(CDROM_EXCLUSIVE_LOCK) == 72, "the lock request has 72 bytes");
