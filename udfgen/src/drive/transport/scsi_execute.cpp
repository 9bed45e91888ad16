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
constexpr uintptr_t kPageMask = 4095;
constexpr uint8_t kSenseUnitAttention = 6;
constexpr uint8_t kAscMediumChanged = 0x28;
constexpr uint8_t kOpWrite10 = 0x2A;
constexpr uint8_t kOpWrite12 = 0xAA;
// A drive tells each unit attention once; more in a row than this is a drive that keeps resetting.
constexpr int kUnitAttentionRetries = 4;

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

// The buffer the device gets: the caller's when it is aligned to a page and to the adapter, else the
// device's bounce buffer (grown as needed), with the data to send copied in. Null when that fails.
void* AlignedData(DriveDevice* device, const ScsiRequest& request) {
  if (request.data == nullptr) return nullptr;
  const uintptr_t mask = device->alignmentMask | kPageMask;
  if ((reinterpret_cast<uintptr_t>(request.data) & mask) == 0) return request.data;
  if (device->bounceSize < request.transferLength) {
    if (device->bounce != nullptr) VirtualFree(device->bounce, 0, MEM_RELEASE);
    device->bounceSize = 0;
    device->bounce = VirtualAlloc(nullptr, request.transferLength, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (device->bounce == nullptr) return nullptr;
    device->bounceSize = request.transferLength;
  }
  if (request.direction == ScsiDataOut) std::memcpy(device->bounce, request.data, request.transferLength);
  return device->bounce;
}

int SendOnce(DriveDevice* device, const ScsiRequest& request, void* data, ScsiResult* result) {
  PassThroughBlock block;
  std::memset(&block, 0, sizeof block);
  block.header.Length = sizeof block.header;
  block.header.CdbLength = static_cast<UCHAR>(request.cdbLength);
  block.header.SenseInfoLength = kSenseAreaLength;
  block.header.DataIn = PassThroughDirection(request);
  block.header.DataTransferLength = request.transferLength;
  block.header.TimeOutValue = kCommandTimeoutSeconds;
  block.header.DataBuffer = data;
  block.header.SenseInfoOffset = offsetof(PassThroughBlock, sense);
  std::memcpy(block.header.Cdb, request.cdb, request.cdbLength);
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

bool Writes(const ScsiRequest& request) {
  return request.cdb[0] == kOpWrite10 || request.cdb[0] == kOpWrite12;
}

bool UnitAttention(const ScsiResult& result) {
  return result.status == ScsiStatusCheckCondition && SenseValid(result.sense) &&
         SenseKey(result.sense) == kSenseUnitAttention;
}

}  // namespace

int ScsiExecute(DriveDevice* device, const ScsiRequest& request, ScsiResult* result) {
  if (request.cdbLength > sizeof request.cdb) return -ERROR_INVALID_PARAMETER;
  if (request.data != nullptr && !DirectionKnown(request.direction)) return -ERROR_INVALID_PARAMETER;
  result->opcode = request.cdb[0];
  void* data = AlignedData(device, request);
  if (request.data != nullptr && data == nullptr) return KYUDF_E_NO_MEMORY;
  int error = 0;
  for (int attempt = 0;; ++attempt) {
    if ((error = SendOnce(device, request, data, result)) != 0) break;
    if (!UnitAttention(*result) || attempt == kUnitAttentionRetries) break;
    if (SenseAsc(result->sense) == kAscMediumChanged) {
      device->mediumChanged = 1;
      // Data is not written onto a disc that may be another: the caller first makes sure it is not.
      if (Writes(request)) break;
    }
  }
  if (error == 0 && data != request.data && request.direction != ScsiDataOut)
    std::memcpy(request.data, data, std::min(result->transferred, request.transferLength));
  return error;
}
