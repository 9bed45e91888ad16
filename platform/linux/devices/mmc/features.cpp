// GET CONFIGURATION (MMC-5 6.6): the drive's features, which of them the medium in it makes
// current, and the profile list with the current profile.
#include <algorithm>

#include "devices/mmc/recorder.h"
#include "devices/mmc/recorder_reply.h"

namespace winhost::mmc {
namespace {

// The profiles the drive supports, listed in descending order as drives list them.
constexpr uint16_t kProfiles[] = {profile::kHdDvdRam,
                                  profile::kHdDvdR,
                                  profile::kHdDvdRom,
                                  profile::kBdRe,
                                  profile::kBdRRandom,
                                  profile::kBdRSequential,
                                  profile::kBdRom,
                                  profile::kDvdPlusRDualLayer,
                                  profile::kDvdPlusRwDualLayer,
                                  profile::kDvdPlusR,
                                  profile::kDvdPlusRw,
                                  profile::kDvdRDualLayer,
                                  profile::kDvdRwSequential,
                                  profile::kDvdRwRestricted,
                                  profile::kDvdRam,
                                  profile::kDvdR,
                                  profile::kDvdRom,
                                  profile::kCdRw,
                                  profile::kCdR,
                                  profile::kCdRom};

// Feature codes in ascending order (MMC-5 5.3).
constexpr uint16_t kFeatures[] = {0x0000, 0x0001, 0x0002, 0x0003, 0x0010, 0x001D, 0x001E, 0x001F,
                                  0x0020, 0x0021, 0x0023, 0x0024, 0x0026, 0x0027, 0x002A, 0x002B,
                                  0x002C, 0x002D, 0x002E, 0x002F, 0x0038, 0x003A, 0x003B, 0x0040,
                                  0x0041, 0x0050, 0x0051, 0x0100, 0x0105, 0x0107, 0x0108};

bool Is(uint16_t p, std::initializer_list<uint16_t> set) {
  return std::find(set.begin(), set.end(), p) != set.end();
}

}  // namespace

std::vector<uint8_t> Recorder::Feature(uint16_t code) const {
  Sense missing;
  const bool present = !MediumMissing(&missing);
  const Medium& m = state_.medium;
  const uint16_t p = present ? m.profile() : profile::kNone;
  using namespace profile;
  const bool cd = Is(p, {kCdRom, kCdR, kCdRw});
  const bool dvd = Is(p, {kDvdRom, kDvdR, kDvdRam, kDvdRwRestricted, kDvdRwSequential, kDvdRDualLayer, kDvdPlusRw,
                          kDvdPlusR, kDvdPlusRwDualLayer, kDvdPlusRDualLayer});
  const bool bd = Is(p, {kBdRom, kBdRSequential, kBdRRandom, kBdRe});
  const bool hd = Is(p, {kHdDvdRom, kHdDvdR, kHdDvdRam});
  const bool formatted = m.formatted() > 0;
  bool current = false;
  uint8_t version = 0;
  bool persistent = false;
  std::vector<uint8_t> data;  // the feature's own bytes after its 4-byte header
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(uint8_t(v >> (24 - 8 * i)));
  };
  switch (code) {
    case 0x0000:  // Profile List
      current = persistent = true;
      for (uint16_t profile : kProfiles)
        data.insert(data.end(), {uint8_t(profile >> 8), uint8_t(profile), uint8_t(profile == p ? 1 : 0), 0});
      break;
    case 0x0001:  // Core: ATAPI, device busy events, INQUIRY 2
      current = persistent = true, version = 2;
      put32(0x00000002);
      data.insert(data.end(), {0x03, 0, 0, 0});
      break;
    case 0x0002:  // Morphing: operational change events, polled only
      current = persistent = true, version = 1;
      data = {0x02, 0, 0, 0};
      break;
    case 0x0003:  // Removable Medium: loading mechanism, eject, no prevent jumper, lock
      current = persistent = true;
      data = {uint8_t((config_.loader == Loader::PopUp ? 0x40 : 0x20) | 0x08 | 0x04 | 0x01), 0, 0, 0};
      break;
    case 0x0010:  // Random Readable: 2048-byte blocks, read in ECC blocks of DVD (16) or clusters of BD (32)
      current = present && !(Is(p, {kDvdPlusRw, kDvdPlusRwDualLayer}) && m.background() == BackgroundFormat::None);
      version = 0;
      put32(kBlockSize);
      data.insert(data.end(), {0, uint8_t(bd ? 32 : dvd || hd ? 16 : 1), 0x01, 0});
      break;
    case 0x001D:
      current = cd;
      break;      // Multi-Read
    case 0x001E:  // CD Read
      current = cd, version = 2;
      data = {0, 0, 0, 0};
      break;
    case 0x001F:  // DVD Read: dual layer DVD-R and DVD-RW, DVD+R(W) dual layer
      current = dvd, version = 1;
      data = {0x01, 0, 0x01, 0};
      break;
    case 0x0020:  // Random Writable
      current = Is(p, {kDvdRam, kBdRe, kHdDvdRam}) && formatted, version = 1;
      put32(formatted ? m.formatted() - 1 : 0);
      put32(kBlockSize);
      data.insert(data.end(), {0, uint8_t(bd ? 32 : 16), 0x01, 0});
      break;
    case 0x0021:  // Incremental Streaming Writable: data block type 8, BUF, one link size
      current = Is(p, {kCdR, kCdRw, kDvdR, kDvdRwSequential, kDvdRDualLayer}) &&
                !(config_.strict && m.minimallyBlanked()),
      version = 1;
      data = {0x01, 0x00, uint8_t(config_.underrunProtection ? 0x03 : 0x02), 1, uint8_t(cd ? 7 : 16), 0, 0, 0};
      break;
    case 0x0023:  // Formattable
      current = Is(p, {kDvdPlusRw, kDvdPlusRwDualLayer, kDvdRwRestricted, kDvdRwSequential, kDvdRam, kBdRe,
                       kBdRSequential, kHdDvdRam}),
      version = 1;
      data = {uint8_t(bd ? 0x0E : 0), 0, 0, 0, 0, 0, 0, 0};
      break;
    case 0x0024:  // Hardware Defect Management
      current = Is(p, {kDvdRam, kBdRe, kHdDvdRam}) || (p == kBdRSequential && m.bdrFormatted()), version = 1;
      data = {0x80, 0, 0, 0};
      break;
    case 0x0026:
      current = p == kDvdRwRestricted;
      break;      // Restricted Overwrite
    case 0x0027:  // CD-RW CAV Write
      current = p == kCdRw;
      data = {0, 0, 0, 0};
      break;
    case 0x002A:  // DVD+RW: can write, quick start of the background format
      current = p == kDvdPlusRw, version = 1;
      data = {0x01, 0x02, 0, 0};
      break;
    case 0x002B:  // DVD+R: can write
      current = p == kDvdPlusR;
      data = {0x01, 0, 0, 0};
      break;
    case 0x002C:  // Rigid Restricted Overwrite: blank, intermediate, defect status
      current = Is(p, {kDvdRwRestricted, kDvdRwSequential}), version = 1;
      data = {0x0F, 0, 0, 0};
      break;
    case 0x002D:  // CD Track at Once: BUF, test write
      current = Is(p, {kCdR, kCdRw}), version = 2;
      data = {uint8_t((config_.underrunProtection ? 0x40 : 0) | 0x04), 0, 0x01, 0x00};
      break;
    case 0x002E:  // CD Mastering: BUF, session at once, test write
      current = Is(p, {kCdR, kCdRw}), version = 1;
      data = {uint8_t((config_.underrunProtection ? 0x40 : 0) | 0x20 | 0x04), 0x00, 0xFF, 0xFF};
      break;
    case 0x002F:  // DVD-R/-RW Write: BUF, dual layer, test write, DVD-RW
      current = Is(p, {kDvdR, kDvdRwSequential, kDvdRwRestricted, kDvdRDualLayer}), version = 2;
      data = {uint8_t((config_.underrunProtection ? 0x40 : 0) | 0x08 | 0x04 | 0x02), 0, 0, 0};
      break;
    case 0x0038:
      current = p == kBdRSequential && m.powFormatted();
      break;      // BD-R Pseudo-Overwrite
    case 0x003A:  // DVD+RW Dual Layer
      current = p == kDvdPlusRwDualLayer, version = 1;
      data = {0x01, 0x02, 0, 0};
      break;
    case 0x003B:  // DVD+R Dual Layer
      current = p == kDvdPlusRDualLayer;
      data = {0x01, 0, 0, 0};
      break;
    case 0x0040:  // BD Read: classes 0 of BD-RE, BD-R and BD-ROM
      current = bd, version = 1;
      data.assign(28, 0);
      data[8 + 1] = data[16 + 1] = data[24 + 1] = 0x02;
      break;
    case 0x0041:  // BD Write: verify not required, classes 0 of BD-RE and BD-R
      current = Is(p, {kBdRSequential, kBdRe}), version = 1;
      data.assign(20, 0);
      data[0] = 0x01;
      data[8 + 1] = data[16 + 1] = 0x02;
      break;
    case 0x0050:  // HD DVD Read: HD DVD-R, HD DVD-RAM
      current = hd;
      data = {0x01, 0, 0x01, 0};
      break;
    case 0x0051:  // HD DVD Write
      current = Is(p, {kHdDvdR, kHdDvdRam});
      data = {0x01, 0, 0x01, 0};
      break;
    case 0x0100:
      current = persistent = true;
      break;      // Power Management
    case 0x0105:  // Timeout
      current = persistent = true, version = 1;
      data = {0, 0, 0, 0};
      break;
    case 0x0107:  // Real Time Streaming: write speed descriptors, SET CD SPEED
      current = persistent = true, version = 4;
      data = {0x1D, 0, 0, 0};
      break;
    case 0x0108:  // Drive Serial Number
      current = persistent = true;
      data.assign(config_.serial.begin(), config_.serial.end());
      data.resize((data.size() + 3) / 4 * 4, ' ');
      break;
    default:
      return {};
  }
  std::vector<uint8_t> f = {uint8_t(code >> 8), uint8_t(code),
                            uint8_t(version << 2 | (persistent ? 2 : 0) | (current ? 1 : 0)), uint8_t(data.size())};
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

Recorder::Reply Recorder::GetConfiguration(const Cdb& cdb) {
  Sense missing;
  const uint16_t current = MediumMissing(&missing) ? profile::kNone : state_.medium.profile();
  std::vector<uint8_t> b(8, 0);
  b[6] = uint8_t(current >> 8), b[7] = uint8_t(current);
  for (uint16_t code : kFeatures) {
    if (std::find(config_.missingFeatures.begin(), config_.missingFeatures.end(), code) !=
        config_.missingFeatures.end()) {
      continue;
    }
    // RT 00b: every feature from the starting one; 01b: the current ones; 10b: the starting one only.
    if (code < cdb.feature || (cdb.type == 2 && code != cdb.feature)) continue;
    std::vector<uint8_t> f = Feature(code);
    if (f.empty() || (cdb.type == 1 && !(f[2] & 0x01))) continue;
    b.insert(b.end(), f.begin(), f.end());
  }
  const uint32_t length = static_cast<uint32_t>(b.size() - 4);
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(length >> (24 - 8 * i));
  return Reply::Data(b);
}

}  // namespace winhost::mmc
