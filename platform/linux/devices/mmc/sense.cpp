#include "devices/mmc/sense.h"

namespace winhost::mmc {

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
