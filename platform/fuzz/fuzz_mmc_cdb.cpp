// The emulated recorder's CDB parser and commands: any CDB, any direction, any data, one command
// after another on the same drive, never crash, and every CHECK CONDITION carries fixed-format sense
// data. Each record of the input: CDB length (1 byte), direction (1), data length (2, little-endian,
// at most 64 KiB), the CDB (16 bytes), then the data (what the host sends, or room for what comes back).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "devices/mmc/recorder.h"

using namespace winhost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The medium kind comes from the first byte.
  const auto& kinds = mmc::MediumTypes();
  mmc::DriveConfig config;
  mmc::DriveState state;
  state.medium =
      mmc::Medium(data[0] % (kinds.size() + 1) == kinds.size() ? nullptr : &kinds[data[0] % (kinds.size() + 1)]);
  mmc::MemoryImage image;
  mmc::ManualClock clock;
  mmc::FaultScript faults;
  std::size_t at = 1;
  while (at + 20 <= size) {
    scsi::Command c;
    c.cdbLength = 1 + data[at] % 16;
    c.direction = static_cast<scsi::Direction>(data[at + 1] % 3);
    const std::size_t length = data[at + 2] | (data[at + 3] & 0xFF) << 8;
    std::copy(data + at + 4, data + at + 4 + c.cdbLength, c.cdb.begin());
    at += 20;
    std::vector<uint8_t> buffer(length);
    for (std::size_t i = 0; i < length && at + i < size; ++i) buffer[i] = data[at + i];
    at += std::min(length, size - at);
    c.data = buffer.empty() ? nullptr : buffer.data();
    c.length = buffer.size();
    c.timeoutSeconds = data[at - 1] % 2 ? 3600 : 1;
    mmc::Recorder recorder(config, state, image, clock, faults);
    const scsi::Result r = recorder.Execute(c);
    if (r.transferred > c.length) std::abort();
    if (r.status == scsi::kCheckCondition && (r.senseLength != scsi::kSenseLength || (r.sense[0] & 0x7F) != 0x70)) {
      std::abort();
    }
    clock.Advance(data[at - 1] * 1000);
  }
  return 0;
}
