#pragma once
// The media the emulated recorder takes: each kind's MMC profile, how it is recorded, its capacity and
// its recording speeds. Capacities are those of the common single-layer (or dual-layer) discs of each
// kind; speeds are the drive's write speeds for it, fastest first, as multiples of the kind's 1x.
#include <cstdint>
#include <string>
#include <vector>

namespace winhost::mmc {

// MMC-5 profile numbers (6.6.2.1, table of profiles).
namespace profile {
constexpr uint16_t kNone = 0x0000, kCdRom = 0x0008, kCdR = 0x0009, kCdRw = 0x000A, kDvdRom = 0x0010, kDvdR = 0x0011,
                   kDvdRam = 0x0012, kDvdRwRestricted = 0x0013, kDvdRwSequential = 0x0014, kDvdRDualLayer = 0x0015,
                   kDvdPlusRw = 0x001A, kDvdPlusR = 0x001B, kDvdPlusRwDualLayer = 0x002A, kDvdPlusRDualLayer = 0x002B,
                   kBdRom = 0x0040, kBdRSequential = 0x0041, kBdRRandom = 0x0042, kBdRe = 0x0043, kHdDvdRom = 0x0050,
                   kHdDvdR = 0x0051, kHdDvdRam = 0x0052;
}

enum class Family : uint8_t { Cd, Dvd, Bd, HdDvd };

// How a medium is recorded.
enum class Recording : uint8_t {
  ReadOnly,    // pressed discs
  Sequential,  // tracks and sessions written front to back (CD-R/RW, DVD±R, DVD-RW sequential, BD-R, HD DVD-R)
  RestrictedOverwrite,  // DVD-RW formatted: 32 KiB units anywhere in the formatted area
  PlusRw,               // DVD+RW: formatted in the background, written anywhere
  Random,               // DVD-RAM, BD-RE, HD DVD-RAM: formatted, written anywhere
};

struct MediumType {
  const char* name;  // as `winhost drive add --profile` takes it
  uint16_t profile;  // the profile a blank medium of this kind has
  Family family;
  Recording recording;
  bool erasable;                 // rewritable (READ DISC INFORMATION's Erasable bit)
  bool pow;                      // BD-R formatted for pseudo-overwrite
  uint32_t capacity;             // blocks of 2048 bytes
  uint32_t oneXTenths;           // 1x in tenths of kB/s (CD 176.4 kB/s)
  std::vector<uint16_t> speeds;  // write speeds, multiples of 1x, fastest first
};

const std::vector<MediumType>& MediumTypes();
// The kind of the given name (case ignored), or null.
const MediumType* FindMediumType(const std::string& name);
// The MMC profile's name as the MMC-5 profile table gives it ("CD-R", "DVD+RW", ...).
const char* ProfileName(uint16_t profile);

// The kind's write speeds in kB/s, fastest first; `override` (multiples of 1x) replaces the table.
std::vector<uint32_t> WriteSpeeds(const MediumType& type, const std::vector<uint16_t>* override);

}  // namespace winhost::mmc
