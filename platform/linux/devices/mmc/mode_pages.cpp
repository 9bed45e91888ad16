// MODE SENSE(10) and MODE SELECT(10) (SPC-3 6.9, 6.11) with the pages of a multimedia drive:
// read/write error recovery (01h), write parameters (05h, MMC-5 7.5.4), power condition (1Ah) and the
// capabilities and mechanical status page (2Ah, MMC-3 and the legacy part of MMC-5).
#include <algorithm>

#include "devices/mmc/recorder.h"
#include "devices/mmc/recorder_reply.h"

namespace winhost::mmc {
namespace {

constexpr uint8_t kPages[] = {0x01, 0x05, 0x1A, 0x2A};

// The bits MODE SELECT may change in the write parameters page (its "changeable" view).
std::vector<uint8_t> ChangeableWritePage() {
  std::vector<uint8_t> m(52, 0);
  m[0] = 0x05, m[1] = 0x32;
  m[2] = 0x7F;                                      // BUFE, LS_V, test write, write type
  m[3] = 0xFF;                                      // multi-session, FP, copy, track mode
  m[4] = 0x0F;                                      // data block type
  m[5] = 0xFF;                                      // link size
  m[7] = 0x3F;                                      // host application code
  m[8] = 0xFF;                                      // session format
  std::fill(m.begin() + 10, m.begin() + 52, 0xFF);  // packet size, pause, MCN, ISRC, subheader
  return m;
}

}  // namespace

std::vector<uint8_t> Recorder::ModePage(uint8_t page, uint8_t control) const {
  const bool changeable = control == 1, defaults = control == 2;
  switch (page) {
    case 0x01: {
      std::vector<uint8_t> b = {0x01, 0x0A, 0x00, 0x20, 0, 0, 0, 0, 0x08, 0, 0, 0};
      if (changeable) std::fill(b.begin() + 2, b.end(), 0);
      return b;
    }
    case 0x05:
      if (changeable) return ChangeableWritePage();
      return defaults ? DefaultWritePage(state_.medium, config_.underrunProtection) : state_.writePage;
    case 0x1A: {
      std::vector<uint8_t> b(12, 0);
      b[0] = 0x1A, b[1] = 0x0A;
      return b;
    }
    case 0x2A: {
      const std::vector<uint32_t> speeds = Speeds();
      std::vector<uint8_t> b(32 + 4 * speeds.size(), 0);
      b[0] = 0x2A;
      b[1] = uint8_t(b.size() - 2);
      if (changeable) return b;
      b[2] = 0x3F;  // reads DVD-RAM, DVD-R, DVD-ROM, method 2, CD-RW, CD-R
      b[3] = 0x37;  // writes DVD-RAM, DVD-R, test write, CD-RW, CD-R
      b[4] = uint8_t((config_.underrunProtection ? 0x80 : 0) | 0x40 | 0x20 | 0x10);  // BUF, multi-session, mode 2 forms
      b[5] = 0x00;
      // Loading mechanism, eject, no prevent jumper, lock state and lock (the same bits as the
      // Removable Medium feature's).
      b[6] = uint8_t((config_.loader == Loader::PopUp ? 0x40 : 0x20) | 0x08 | 0x04 |
                     (state_.prevented || faults_.removalPrevented ? 0x02 : 0) | 0x01);
      const uint32_t kb = config_.bufferBytes / 1024;
      b[12] = uint8_t(std::min<uint32_t>(kb, 0xFFFF) >> 8), b[13] = uint8_t(std::min<uint32_t>(kb, 0xFFFF));
      const uint32_t current = speeds.empty() ? 0 : CurrentSpeed();
      b[27] = state_.rotation;
      b[28] = uint8_t(std::min<uint32_t>(current, 0xFFFF) >> 8), b[29] = uint8_t(std::min<uint32_t>(current, 0xFFFF));
      b[30] = uint8_t(speeds.size() >> 8), b[31] = uint8_t(speeds.size());
      for (std::size_t i = 0; i < speeds.size(); ++i) {
        const uint32_t s = std::min<uint32_t>(speeds[i], 0xFFFF);
        b[32 + 4 * i + 1] = state_.rotation;
        b[32 + 4 * i + 2] = uint8_t(s >> 8), b[32 + 4 * i + 3] = uint8_t(s);
      }
      return b;
    }
  }
  return {};
}

Recorder::Reply Recorder::ModeSense(const Cdb& cdb) {
  if (cdb.pageControl == 3) return Reply::Check(sense::kSavingNotSupported);
  std::vector<uint8_t> b(8, 0);  // header without block descriptors
  if (cdb.page == 0x3F) {
    for (uint8_t page : kPages) {
      const auto p = ModePage(page, cdb.pageControl);
      b.insert(b.end(), p.begin(), p.end());
    }
  } else {
    const auto p = ModePage(cdb.page, cdb.pageControl);
    if (p.empty()) return Reply::Check(sense::kInvalidFieldInCdb);
    b.insert(b.end(), p.begin(), p.end());
  }
  b[0] = uint8_t((b.size() - 2) >> 8), b[1] = uint8_t(b.size() - 2);
  return Reply::Data(b);
}

Recorder::Reply Recorder::ModeSelect(const scsi::Command& command, const Cdb& cdb) {
  const uint8_t* p = command.data;
  const std::size_t length = cdb.length;
  if (length < 8) return length ? Reply::Check(sense::kParameterListLength) : Reply::Good();
  std::size_t at = 8 + (std::size_t(p[6]) << 8 | p[7]);  // past the header and block descriptors
  if (at > length) return Reply::Check(sense::kParameterListLength);
  std::vector<uint8_t> writePage = state_.writePage;
  while (at < length) {
    if (length - at < 2) return Reply::Check(sense::kParameterListLength);
    const uint8_t code = p[at] & 0x3F;
    const std::size_t size = std::size_t(p[at + 1]) + 2;
    // PS is reserved in MODE SELECT; the page must be one of the drive's, whole and of its length.
    const std::vector<uint8_t> current = ModePage(code, 0);
    if ((p[at] & 0x80) || current.empty() || size != current.size())
      return Reply::Check(sense::kInvalidFieldInParameters);
    if (at + size > length) return Reply::Check(sense::kParameterListLength);
    const std::vector<uint8_t> changeable = ModePage(code, 1);
    for (std::size_t i = 2; i < size; ++i) {
      if ((p[at + i] ^ current[i]) & ~changeable[i]) return Reply::Check(sense::kInvalidFieldInParameters);
    }
    if (code == 0x05) {
      std::vector<uint8_t> page(p + at, p + at + size);
      const WriteParameters w = ParseWriteParameters(page);
      const Medium& m = state_.medium;
      const bool dvdDash = m.present() && m.UsesWriteParameters() && !m.IsCd();
      // The values MMC-5 7.5.4 defines, and those this drive and medium take: DVD-R/-RW are written
      // incrementally or disc at once in Mode 1 blocks; multi-session 10b is reserved.
      const bool valid = w.writeType <= WriteParameters::kRaw && w.multiSession != 2 &&
                         (w.underrunProtection ? config_.underrunProtection : true) &&
                         (w.dataBlockType == 8 || w.dataBlockType == 10 || w.dataBlockType == 0) &&
                         !(dvdDash && (w.writeType == WriteParameters::kTrackAtOnce ||
                                       w.writeType == WriteParameters::kRaw || w.dataBlockType != 8)) &&
                         !(w.writeType == WriteParameters::kPacket && w.fixedPacket && w.packetSize == 0);
      if (!valid) return Reply::Check(sense::kInvalidFieldInParameters);
      page[0] &= 0x3F;
      writePage = page;
    }
    at += size;
  }
  state_.writePage = writePage;
  return Reply::Consumed(length);
}

}  // namespace winhost::mmc
