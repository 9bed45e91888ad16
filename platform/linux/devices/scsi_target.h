#pragma once
// What a SCSI device of the machine sees of a command, and what it answers: the view shared by the
// emulated recorder (mmc/) and a real drive reached through SG_IO (sg_io_target.h). The pass-through
// layer (device_control.cpp) turns DeviceIoControl requests into these and back.
#include <array>
#include <cstddef>
#include <cstdint>

namespace winhost::scsi {

enum class Direction : uint8_t { None, In, Out };

// SCSI status codes (SAM).
constexpr uint8_t kGood = 0x00;
constexpr uint8_t kCheckCondition = 0x02;
constexpr uint8_t kBusy = 0x08;

// Fixed-format sense data is 18 bytes (SPC-3 4.5.3).
constexpr std::size_t kSenseLength = 18;

struct Command {
  // The CDB as the device receives it: the bytes given, zero-filled to 16 (an ATAPI device is sent a
  // 12-byte packet padded with zeros, so a short CDB reads as zeros past its end).
  std::array<uint8_t, 16> cdb{};
  std::size_t cdbLength = 0;
  Direction direction = Direction::None;
  uint8_t* data = nullptr;  // the host's buffer: the device reads it (Out) or fills it (In)
  std::size_t length = 0;   // its size in bytes
  uint32_t timeoutSeconds = 0;
};

struct Result {
  // A Windows error when the command could not be delivered or did not end in time (121); nothing
  // else below counts then.
  uint32_t error = 0;
  uint8_t status = kGood;
  // The sense data returned with CHECK CONDITION (automatic sense); senseLength 0 when the device
  // returned none.
  std::array<uint8_t, kSenseLength> sense{};
  std::size_t senseLength = 0;
  std::size_t transferred = 0;  // bytes actually moved
};

class Target {
 public:
  virtual ~Target() = default;
  virtual Result Execute(const Command& command) = 0;
};

}  // namespace winhost::scsi
