#include "devices/mmc/media_types.h"

#include <strings.h>

namespace winhost::mmc {

const std::vector<MediumType>& MediumTypes() {
  using R = Recording;
  using F = Family;
  // Capacities: CD 80 min (lead-out at 79:59:74); DVD±R(W) 4.7 GB, dual layer 8.5 GB; DVD-RAM 4.7 GB
  // formatted; BD 25 GB (BD-R with the default spare areas is formatted smaller); HD DVD 15 GB and
  // HD DVD-RAM 20 GB. 1x: CD 176.4 kB/s (2352-byte sectors), DVD 1385, BD 4495, HD DVD 4568 kB/s.
  static const std::vector<MediumType> types = {
      {"CD-ROM", profile::kCdRom, F::Cd, R::ReadOnly, false, false, 359849, 1764, {}},
      {"CD-R", profile::kCdR, F::Cd, R::Sequential, false, false, 359849, 1764, {48, 40, 32, 24, 16}},
      {"CD-RW", profile::kCdRw, F::Cd, R::Sequential, true, false, 359849, 1764, {24, 16, 10, 4}},
      {"DVD-ROM", profile::kDvdRom, F::Dvd, R::ReadOnly, false, false, 2295104, 13850, {}},
      {"DVD-R", profile::kDvdR, F::Dvd, R::Sequential, false, false, 2298496, 13850, {16, 12, 8, 4}},
      {"DVD-R-DL", profile::kDvdRDualLayer, F::Dvd, R::Sequential, false, false, 4171712, 13850, {8, 6, 4}},
      {"DVD-RW", profile::kDvdRwSequential, F::Dvd, R::Sequential, true, false, 2297888, 13850, {6, 4, 2}},
      {"DVD-RW-RO", profile::kDvdRwRestricted, F::Dvd, R::RestrictedOverwrite, true, false, 2297888, 13850, {6, 4, 2}},
      {"DVD+R", profile::kDvdPlusR, F::Dvd, R::Sequential, false, false, 2295104, 13850, {16, 12, 8, 4}},
      {"DVD+R-DL", profile::kDvdPlusRDualLayer, F::Dvd, R::Sequential, false, false, 4173824, 13850, {8, 6, 4}},
      {"DVD+RW", profile::kDvdPlusRw, F::Dvd, R::PlusRw, true, false, 2295104, 13850, {8, 6, 4}},
      {"DVD+RW-DL", profile::kDvdPlusRwDualLayer, F::Dvd, R::PlusRw, true, false, 4171712, 13850, {4, 2}},
      {"DVD-RAM", profile::kDvdRam, F::Dvd, R::Random, true, false, 2236704, 13850, {5, 3, 2}},
      {"BD-ROM", profile::kBdRom, F::Bd, R::ReadOnly, false, false, 12219392, 44950, {}},
      {"BD-R", profile::kBdRSequential, F::Bd, R::Sequential, false, false, 12219392, 44950, {16, 12, 8, 6, 4, 2}},
      {"BD-R-POW", profile::kBdRSequential, F::Bd, R::Sequential, false, true, 12219392, 44950, {16, 12, 8, 6, 4, 2}},
      {"BD-RE", profile::kBdRe, F::Bd, R::Random, true, false, 12219392, 44950, {2}},
      {"HD-DVD-ROM", profile::kHdDvdRom, F::HdDvd, R::ReadOnly, false, false, 7325440, 45680, {}},
      {"HD-DVD-R", profile::kHdDvdR, F::HdDvd, R::Sequential, false, false, 7325440, 45680, {2, 1}},
      {"HD-DVD-RAM", profile::kHdDvdRam, F::HdDvd, R::Random, true, false, 9785344, 45680, {2, 1}},
  };
  return types;
}

const MediumType* FindMediumType(const std::string& name) {
  for (const MediumType& t : MediumTypes()) {
    if (strcasecmp(t.name, name.c_str()) == 0) return &t;
  }
  return nullptr;
}

const char* ProfileName(uint16_t p) {
  switch (p) {
    case profile::kNone:
      return "no medium";
    case profile::kCdRom:
      return "CD-ROM";
    case profile::kCdR:
      return "CD-R";
    case profile::kCdRw:
      return "CD-RW";
    case profile::kDvdRom:
      return "DVD-ROM";
    case profile::kDvdR:
      return "DVD-R sequential recording";
    case profile::kDvdRam:
      return "DVD-RAM";
    case profile::kDvdRwRestricted:
      return "DVD-RW restricted overwrite";
    case profile::kDvdRwSequential:
      return "DVD-RW sequential recording";
    case profile::kDvdRDualLayer:
      return "DVD-R dual layer sequential recording";
    case profile::kDvdPlusRw:
      return "DVD+RW";
    case profile::kDvdPlusR:
      return "DVD+R";
    case profile::kDvdPlusRwDualLayer:
      return "DVD+RW dual layer";
    case profile::kDvdPlusRDualLayer:
      return "DVD+R dual layer";
    case profile::kBdRom:
      return "BD-ROM";
    case profile::kBdRSequential:
      return "BD-R sequential recording";
    case profile::kBdRRandom:
      return "BD-R random recording";
    case profile::kBdRe:
      return "BD-RE";
    case profile::kHdDvdRom:
      return "HD DVD-ROM";
    case profile::kHdDvdR:
      return "HD DVD-R";
    case profile::kHdDvdRam:
      return "HD DVD-RAM";
    default:
      return "unknown";
  }
}

std::vector<uint32_t> WriteSpeeds(const MediumType& type, const std::vector<uint16_t>* override) {
  std::vector<uint32_t> speeds;
  for (uint16_t factor : override ? *override : type.speeds) speeds.push_back(uint32_t(factor) * type.oneXTenths / 10);
  return speeds;
}

}  // namespace winhost::mmc
