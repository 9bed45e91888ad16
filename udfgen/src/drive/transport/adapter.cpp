// What the storage stack says about a device: the adapter's transfer limits and the device number.
#include <windows.h>
#include <winioctl.h>

#include "context.h"
#include "drive/transport/scsi_transport.h"

static_assert(sizeof(STORAGE_ADAPTER_DESCRIPTOR) == 32, "the adapter descriptor has 32 bytes");
static_assert(sizeof(STORAGE_DEVICE_NUMBER) == 12, "the device number record has 12 bytes");

int QueryAdapterLimits(DriveDevice* device, AdapterLimits* limits) {
  STORAGE_PROPERTY_QUERY query = {};
  query.PropertyId = StorageAdapterProperty;
  query.QueryType = PropertyStandardQuery;
  STORAGE_ADAPTER_DESCRIPTOR adapter = {};
  DWORD returned = 0;
  if (!DeviceIoControl(device->handle, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &adapter, sizeof adapter,
                       &returned, nullptr))
    return MapSystemError(GetLastError());
  if (returned != sizeof adapter) return KYUDF_E_BAD_DEVICE_DATA;
  limits->maxTransferLength = adapter.MaximumTransferLength;
  limits->alignmentMask = adapter.AlignmentMask;
  return 0;
}

int GetDeviceNumber(HANDLE handle, uint32_t* number) {
  STORAGE_DEVICE_NUMBER device = {};
  DWORD returned = 0;
  if (!DeviceIoControl(handle, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &device, sizeof device, &returned, nullptr))
    return MapSystemError(GetLastError());
  if (returned < sizeof device) return KYUDF_E_BAD_DEVICE_DATA;
  *number = device.DeviceNumber;
  return 0;
}
