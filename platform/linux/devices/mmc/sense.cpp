#include "devices/mmc/sense.h"

#include <cstdlib>
#include <sstream>

namespace winhost::mmc {
namespace {

bool ParseHex(const std::string& text, uint32_t limit, uint8_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0' || v > limit) return false;
  *value = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

bool ParseSense(const std::string& text, Sense* s) {
  std::istringstream in(text);
  std::string k, asc, ascq;
  uint8_t a = 0, b = 0, c = 0;
  if (!std::getline(in, k, '/') || !std::getline(in, asc, '/') || !std::getline(in, ascq) || !ParseHex(k, 0xF, &a) ||
      !ParseHex(asc, 0xFF, &b) || !ParseHex(ascq, 0xFF, &c)) {
    return false;
  }
  *s = Code(a, b, c);
  return true;
}

std::array<uint8_t, scsi::kSenseLength> FixedSense(const Sense& s) {
  std::array<uint8_t, scsi::kSenseLength> b{};
  b[0] = 0x70;  // current error, fixed format
  b[2] = s.key & 0x0F;
  b[7] = scsi::kSenseLength - 8;
  b[12] = s.asc;
  b[13] = s.ascq;
  if (s.hasProgress) {
    b[15] = 0x80;  // SKSV: bytes 16-17 hold the progress indication
    b[16] = uint8_t(s.progress >> 8);
    b[17] = uint8_t(s.progress);
  }
  return b;
}

}  // namespace winhost::mmc
