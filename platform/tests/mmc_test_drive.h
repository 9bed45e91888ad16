#pragma once
// Test support: an emulated recorder in memory with a manual clock, and a way to send it a CDB and
// look at the answer.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "devices/mmc/recorder.h"

namespace winhost::test {

// A test name made of a case's description: letters and digits kept, '+' spelled out, the rest '_'.
std::string ParamName(const std::string& what);

struct Answer {
  scsi::Result result;
  std::vector<uint8_t> data;  // the bytes that came back (data-in commands)
  uint8_t key() const { return result.senseLength ? result.sense[2] & 0x0F : 0; }
  uint8_t asc() const { return result.senseLength ? result.sense[12] : 0; }
  uint8_t ascq() const { return result.senseLength ? result.sense[13] : 0; }
  bool good() const { return result.error == 0 && result.status == scsi::kGood; }
  // "K/ASC/ASCQ" of the sense data, "GOOD" without.
  std::string Sense() const;
  uint32_t Be32(std::size_t at) const;
  uint16_t Be16(std::size_t at) const;
};

struct TestDrive {
  explicit TestDrive(const char* medium = nullptr);
  // Puts a medium of the kind in the tray, recorded with `blocks` of content (0: blank).
  void Insert(const char* medium, uint32_t blocks = 0, bool finished = false);

  // Sends a CDB with a data-in buffer of `length` bytes (0: no data).
  Answer In(std::initializer_list<uint8_t> cdb, std::size_t length = 0, uint32_t timeoutSeconds = 3600);
  // Sends a CDB with data out.
  Answer Out(std::initializer_list<uint8_t> cdb, std::vector<uint8_t> data, uint32_t timeoutSeconds = 3600);
  Answer Send(const uint8_t* cdb, std::size_t cdbLength, scsi::Direction direction, uint8_t* data, std::size_t length,
              uint32_t timeoutSeconds = 3600);

  // Common sequences.
  Answer Write(uint32_t lba, uint32_t blocks, uint8_t fill = 0xA5);
  Answer Read(uint32_t lba, uint32_t blocks);
  Answer DiscInformation() { return In({0x51, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0}, 256); }
  Answer TrackInformation(uint32_t track) {
    return In(
        {0x52, 0x01, uint8_t(track >> 24), uint8_t(track >> 16), uint8_t(track >> 8), uint8_t(track), 0, 0, 0x30, 0},
        48);
  }
  Answer FormatCapacities() { return In({0x23, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0}, 256); }
  // MODE SELECT of the write parameters page with the given write type, multi-session field and
  // protection (the rest as the drive's current page).
  Answer SelectWriteParameters(uint8_t writeType, uint8_t multiSession, bool bufe = true, bool testWrite = false);
  Answer Close(uint8_t function, uint16_t track, bool immediate = false) {
    return In({0x5B, uint8_t(immediate ? 1 : 0), function, 0, uint8_t(track >> 8), uint8_t(track), 0, 0, 0, 0});
  }
  Answer Format(uint32_t blocks, uint8_t type, uint32_t parameter, uint8_t flags = 0x02, uint8_t subtype = 0);
  Answer TestUnitReady() { return In({0, 0, 0, 0, 0, 0}); }

  mmc::DriveConfig config;
  mmc::DriveState state;
  mmc::MemoryImage image;
  mmc::ManualClock clock;
  mmc::FaultScript faults;
};

}  // namespace winhost::test
