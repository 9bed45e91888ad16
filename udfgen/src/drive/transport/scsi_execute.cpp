// SCSI commands through IOCTL_SCSI_PASS_THROUGH_DIRECT: one block holds the pass-through header and
// the sense area and serves as both input and output of the call.
#include <windows.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "context.h"
#include "drive/transport/scsi_transport.h"

namespace {

constexpr uint32_t kSenseAreaLength = 52;
constexpr ULONG kCommandTimeoutSeconds = 3600;

struct PassThroughBlock {
  SCSI_PASS_THROUGH_DIRECT header;
  UCHAR sense[kSenseAreaLength];
};

// The 32-bit build sends the 44-byte header and the sense area in 96 bytes.
static_assert(sizeof(void*) != 4 || sizeof(PassThroughBlock) == 96, "pass-through block of the 32-bit build");

bool DirectionKnown(uint32_t direction) {
  return direction == ScsiDataIn || direction == ScsiDataOut || direction == ScsiDataInToo;
}

UCHAR PassThroughDirection(const ScsiRequest& request) {
  if (request.data == nullptr) return SCSI_IOCTL_DATA_UNSPECIFIED;
  return request.direction == ScsiDataOut ? SCSI_IOCTL_DATA_OUT : SCSI_IOCTL_DATA_IN;
}

}  // namespace

int ScsiExecute(DriveDevice* device, const ScsiRequest& request, ScsiResult* result) {
  if (request.cdbLength > sizeof request.cdb) return -ERROR_INVALID_PARAMETER;
  if (request.data != nullptr && !DirectionKnown(request.direction)) return -ERROR_INVALID_PARAMETER;

  PassThroughBlock block;
  std::memset(&block, 0, sizeof block);
  block.header.Length = sizeof block.header;
  block.header.CdbLength = static_cast<UCHAR>(request.cdbLength);
  block.header.SenseInfoLength = kSenseAreaLength;
  block.header.DataIn = PassThroughDirection(request);
  block.header.DataTransferLength = request.transferLength;
  block.header.TimeOutValue = kCommandTimeoutSeconds;
  block.header.DataBuffer = request.data;
  block.header.SenseInfoOffset = offsetof(PassThroughBlock, sense);
  std::memcpy(block.header.Cdb, request.cdb, request.cdbLength);

  result->opcode = request.cdb[0];
  DWORD returned = 0;
  if (!DeviceIoControl(device->handle, IOCTL_SCSI_PASS_THROUGH_DIRECT, &block, sizeof block, &block, sizeof block,
                       &returned, nullptr))
    return MapSystemError(GetLastError());
  result->transferred = block.header.DataTransferLength;
  result->status = block.header.ScsiStatus;
  if (result->status == ScsiStatusCheckCondition) {
    std::memset(result->sense, 0, sizeof result->sense);
    std::memcpy(result->sense, block.sense, std::min<size_t>(block.header.SenseInfoLength, kSenseLength));
  }
  return 0;
}
