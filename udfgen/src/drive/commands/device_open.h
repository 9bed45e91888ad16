#pragma once
// Opening a drive by its path: the device handle, the device type from INQUIRY, and on Vista or
// later exclusive access through the drive's CD-ROM device interface.
#include "drive/transport/scsi_transport.h"

// Opens a device path (a drive letter's `\\.\X:` or a device interface path). Returns 0, a mapped
// system error, -1392 for a short INQUIRY answer, or -23 when the device answers INQUIRY with a
// status other than GOOD or a peripheral qualifier other than 0. DeviceClose releases and frees it.
int DeviceOpen(const WCHAR* path, DriveDevice** device);
void DeviceClose(DriveDevice* device);

// The CD-ROM device interface class.
constexpr GUID kCdromInterfaceClass = {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
