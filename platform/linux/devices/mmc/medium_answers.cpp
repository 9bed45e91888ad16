// The medium's answers to READ DISC INFORMATION (MMC-5 6.22), READ TRACK INFORMATION (6.27) and
// READ FORMAT CAPACITIES (6.24).
#include <algorithm>

#include "devices/mmc/medium.h"

namespace winhost::mmc {
namespace {

void Put16(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// A CD address in the 4-byte MSF form of READ DISC INFORMATION: 00, minutes, seconds, frames of
// the frame count (LBA + 150, MMC-5 4.2.3.2); negative counts (the lead-in) wrap below 100 minutes.
uint32_t Msf(int64_t frames) {
  if (frames < 0) frames += 100 * 60 * 75;
  const uint32_t f = static_cast<uint32_t>(frames);
  return (f / (60 * 75)) << 16 | ((f / 75) % 60) << 8 | (f % 75);
}

// The start of the lead-in of a blank CD-R or CD-RW as its ATIP gives it: 97:26:66.
constexpr uint32_t kAtipLeadInStart = 0x00611A42;

}  // namespace

std::vector<uint8_t> Medium::DiscInformation() const {
  const std::size_t n = std::min<std::size_t>(opc_.size(), 255);
  std::vector<uint8_t> b(34 + 8 * n, 0);
  Put16(b, 0, static_cast<uint32_t>(b.size() - 2));
  const DiscStatus status = Status();
  b[2] = uint8_t((type_->erasable ? 0x10 : 0) | uint8_t(LastSessionState()) << 2 | uint8_t(status));
  b[3] = 1;  // first track on the disc
  const uint32_t sessions = Sessions();
  uint32_t firstInLast = 0, lastInLast = 0;
  for (const Track& t : tracks_) {
    if (t.session != sessions) continue;
    if (!firstInLast) firstInLast = t.number;
    lastInLast = t.number;
  }
  if (!firstInLast) firstInLast = lastInLast = tracks_.empty() ? 1 : tracks_.back().number;
  b[4] = uint8_t(sessions);
  b[9] = uint8_t(sessions >> 8);
  b[5] = uint8_t(firstInLast);
  b[10] = uint8_t(firstInLast >> 8);
  b[6] = uint8_t(lastInLast);
  b[11] = uint8_t(lastInLast >> 8);
  // URU: a CD-R or CD-RW for unrestricted use (data, not audio master); background format status
  // of a DVD+RW.
  b[7] = uint8_t((IsCd() ? 0x20 : 0) | (recording() == Recording::PlusRw ? uint8_t(background_) : 0));
  b[8] = 0x00;  // disc type: CD-DA or CD-ROM; reserved on other media
  // The last session's lead-in start and the last possible lead-out start: for CD in MSF form,
  // FF/FF/FF when the disc is complete (MMC-5 6.22.3.1.13 and 6.22.3.1.14); for other media the LBA.
  const Track* open = OpenTrack();
  if (IsCd()) {
    if (status == DiscStatus::Complete) {
      Put32(b, 16, 0xFFFFFFFF);
      Put32(b, 20, 0xFFFFFFFF);
    } else {
      Put32(b, 16, closedSessions_ == 0 || !open ? kAtipLeadInStart : Msf(int64_t(open->start) - 4500));
      Put32(b, 20, Msf(int64_t(capacity_) + 150));
    }
  } else if (status != DiscStatus::Complete && recording() == Recording::Sequential) {
    Put32(b, 16, open ? open->start : 0);
    Put32(b, 20, capacity_);
  }
  b[33] = uint8_t(n);
  for (std::size_t i = 0; i < n; ++i) {
    Put16(b, 34 + 8 * i, opc_[i].speed);
    std::copy(opc_[i].value, opc_[i].value + 6, b.begin() + 36 + 8 * i);
  }
  return b;
}

std::optional<std::vector<uint8_t>> Medium::TrackInformation(uint8_t addressType, uint32_t value,
                                                             const WriteParameters& params) const {
  // Overwritable and read-only media have one track covering the user area.
  Track whole;
  whole.state = Track::State::Closed;
  whole.size =
      recording() == Recording::RestrictedOverwrite || recording() == Recording::Random ? formatted_ : capacity_;
  whole.written = whole.size;
  whole.packet = recording() != Recording::ReadOnly;
  whole.packetSize = type_->family == Family::Bd ? 32 : 16;
  const Track* t = nullptr;
  const bool single = recording() != Recording::Sequential;
  switch (addressType) {
    case 0:  // the track holding the LBA
      if (single) {
        if (value < capacity_) t = &whole;
      } else {
        for (const Track& c : tracks_) {
          const uint32_t end = c.state == Track::State::Open ? capacity_ : c.End();
          if (value >= c.start && value < end) t = &c;
        }
      }
      break;
    case 1:  // by number; FFh is the invisible track (MMC-5 6.27.2.1)
      if (single) {
        if (value == 1) t = &whole;
      } else if (value == 0xFF) {
        t = OpenTrack();
      } else {
        for (const Track& c : tracks_) {
          if (c.number == value) t = &c;
        }
      }
      break;
    case 2:  // the first track of a session
      if (single) {
        if (value == 1) t = &whole;
      } else {
        for (const Track& c : tracks_) {
          if (c.session == value) {
            t = &c;
            break;
          }
        }
      }
      break;
  }
  if (!t) return std::nullopt;

  std::vector<uint8_t> b(48, 0);
  Put16(b, 0, 46);
  const bool open = t->state == Track::State::Open;
  const bool writable = !single && !finalized_ && t->session == closedSessions_ + 1 &&
                        t->state != Track::State::Closed && !t->damaged && (open || t->written < t->size);
  // An empty track takes its recording mode from the current write parameters.
  const bool packet = t->written == 0 && open && UsesWriteParameters() ? params.writeType == WriteParameters::kPacket
                      : t->written == 0 && open                        ? true
                                                                       : t->packet;
  const uint32_t packetSize =
      t->written == 0 && open && UsesWriteParameters() ? (params.fixedPacket ? params.packetSize : 0) : t->packetSize;
  b[2] = uint8_t(t->number);
  b[3] = uint8_t(t->session);
  b[5] = uint8_t((t->damaged ? 0x20 : 0) | (packet ? 5 : 4));
  b[6] = uint8_t((t->state == Track::State::Reserved ? 0x80 : 0) | (t->written == 0 && !single ? 0x40 : 0) |
                 (packet ? 0x20 : 0) | (packet && packetSize ? 0x10 : 0) | 0x01);
  b[7] = uint8_t((t->written > 0 ? 0x02 : 0) | (writable ? 0x01 : 0));
  Put32(b, 8, t->start);
  if (writable) Put32(b, 12, t->Nwa());
  const uint32_t trackSize = open ? capacity_ - t->start : t->size;
  Put32(b, 16, writable ? (open ? capacity_ - t->Nwa() : t->size - t->written) : 0);
  Put32(b, 20, packet ? packetSize : 0);
  Put32(b, 24, trackSize);
  if (t->written > 0) Put32(b, 28, t->start + t->written - 1);
  b[32] = uint8_t(t->number >> 8);
  b[33] = uint8_t(t->session >> 8);
  return b;
}

std::vector<uint8_t> Medium::FormatCapacities() const {
  const std::vector<FormatDescriptor> offered = FormatDescriptors();
  std::vector<uint8_t> b(12 + 8 * offered.size(), 0);
  b[3] = uint8_t(b.size() - 4);  // capacity list length
  // The current or maximum capacity: 01b unformatted (maximum formattable), 10b formatted (current),
  // 11b no medium (MMC-5 6.24.3.2).
  uint32_t blocks = 0;
  uint8_t kind = 1;
  if (!type_) {
    blocks = 12219392;  // the largest medium the drive formats (BD-RE)
    kind = 3;
  } else {
    switch (recording()) {
      case Recording::PlusRw:
        blocks = capacity_;
        kind = background_ == BackgroundFormat::None ? 1 : 2;
        break;
      case Recording::RestrictedOverwrite:
        // Quick-formatted without a size (intermediate, nothing formatted yet): the disc reads as
        // unformatted with its maximum capacity, until it is grown or its session closed.
        if (intermediate_ && formatted_ == 0) {
          blocks = capacity_;
          kind = 1;
        } else {
          blocks = formatted_;
          kind = 2;
        }
        break;
      case Recording::Random:
        blocks = formatted_ ? formatted_ : offered.empty() ? capacity_ : offered.front().blocks;
        kind = formatted_ ? 2 : 1;
        break;
      case Recording::Sequential:
        blocks = capacity_;
        kind = Status() == DiscStatus::Empty ? 1 : 2;
        break;
      case Recording::ReadOnly:
        blocks = capacity_;
        kind = 2;
        break;
    }
  }
  Put32(b, 4, blocks);
  b[8] = kind;
  b[9] = 0, b[10] = uint8_t(kBlockSize >> 8), b[11] = 0;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const std::size_t at = 12 + 8 * i;
    Put32(b, at, offered[i].blocks);
    b[at + 4] = uint8_t(offered[i].type << 2 | (offered[i].subtype & 0x03));
    b[at + 5] = uint8_t(offered[i].parameter >> 16);
    b[at + 6] = uint8_t(offered[i].parameter >> 8);
    b[at + 7] = uint8_t(offered[i].parameter);
  }
  return b;
}

}  // namespace winhost::mmc
