#include "mmc_test_drive.h"

#include <cctype>
#include <cstdio>

namespace winhost::test {

std::string ParamName(const std::string& what) {
  std::string name;
  for (char c : what) name += c == '+' ? "Plus" : std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : "_";
  return name;
}

std::string Answer::Sense() const {
  if (result.error) return "error " + std::to_string(result.error);
  if (result.status == scsi::kGood) return "GOOD";
  if (!result.senseLength) return "no sense data";
  char text[16];
  std::snprintf(text, sizeof text, "%X/%02X/%02X", key(), asc(), ascq());
  return text;
}

uint32_t Answer::Be32(std::size_t at) const {
  return uint32_t(data.at(at)) << 24 | uint32_t(data.at(at + 1)) << 16 | uint32_t(data.at(at + 2)) << 8 |
         data.at(at + 3);
}

uint16_t Answer::Be16(std::size_t at) const {
  return uint16_t(data.at(at) << 8 | data.at(at + 1));
}

TestDrive::TestDrive(const char* medium) {
  if (medium) Insert(medium);
}

void TestDrive::Insert(const char* medium, uint32_t blocks, bool finished) {
  state.medium = mmc::Medium::Recorded(mmc::FindMediumType(medium), blocks, finished);
  state.writePage = mmc::Recorder::DefaultWritePage(state.medium, config.underrunProtection);
}

Answer TestDrive::Send(const uint8_t* cdb, std::size_t cdbLength, scsi::Direction direction, uint8_t* data,
                       std::size_t length, uint32_t timeoutSeconds) {
  scsi::Command c;
  std::copy(cdb, cdb + cdbLength, c.cdb.begin());
  c.cdbLength = cdbLength;
  c.direction = direction;
  c.data = data;
  c.length = length;
  c.timeoutSeconds = timeoutSeconds;
  mmc::Recorder recorder(config, state, image, clock, faults);
  Answer a;
  a.result = recorder.Execute(c);
  if (direction == scsi::Direction::In) a.data.assign(data, data + a.result.transferred);
  return a;
}

Answer TestDrive::In(std::initializer_list<uint8_t> cdb, std::size_t length, uint32_t timeoutSeconds) {
  std::vector<uint8_t> buffer(length);
  return Send(cdb.begin(), cdb.size(), length ? scsi::Direction::In : scsi::Direction::None,
              length ? buffer.data() : nullptr, length, timeoutSeconds);
}

Answer TestDrive::Out(std::initializer_list<uint8_t> cdb, std::vector<uint8_t> data, uint32_t timeoutSeconds) {
  return Send(cdb.begin(), cdb.size(), scsi::Direction::Out, data.data(), data.size(), timeoutSeconds);
}

Answer TestDrive::Write(uint32_t lba, uint32_t blocks, uint8_t fill) {
  return Out({0x2A, 0, uint8_t(lba >> 24), uint8_t(lba >> 16), uint8_t(lba >> 8), uint8_t(lba), 0, uint8_t(blocks >> 8),
              uint8_t(blocks), 0},
             std::vector<uint8_t>(std::size_t(blocks) * 2048, fill));
}

Answer TestDrive::Read(uint32_t lba, uint32_t blocks) {
  return In({0x28, 0, uint8_t(lba >> 24), uint8_t(lba >> 16), uint8_t(lba >> 8), uint8_t(lba), 0, uint8_t(blocks >> 8),
             uint8_t(blocks), 0},
            std::size_t(blocks) * 2048);
}

Answer TestDrive::SelectWriteParameters(uint8_t writeType, uint8_t multiSession, bool bufe, bool testWrite) {
  std::vector<uint8_t> list(8, 0);
  std::vector<uint8_t> page = state.writePage;
  page[2] = uint8_t((bufe ? 0x40 : 0) | (testWrite ? 0x10 : 0) | writeType);
  page[3] = uint8_t((page[3] & 0x3F) | multiSession << 6);
  list.insert(list.end(), page.begin(), page.end());
  const uint16_t n = uint16_t(list.size());
  return Out({0x55, 0x10, 0, 0, 0, 0, 0, uint8_t(n >> 8), uint8_t(n), 0}, list);
}

Answer TestDrive::Format(uint32_t blocks, uint8_t type, uint32_t parameter, uint8_t flags, uint8_t subtype) {
  std::vector<uint8_t> list = {0,
                               flags,
                               0,
                               8,
                               uint8_t(blocks >> 24),
                               uint8_t(blocks >> 16),
                               uint8_t(blocks >> 8),
                               uint8_t(blocks),
                               uint8_t(type << 2 | subtype),
                               uint8_t(parameter >> 16),
                               uint8_t(parameter >> 8),
                               uint8_t(parameter)};
  return Out({0x04, 0x11, 0, 0, 0, 0}, list);
}

}  // namespace winhost::test
