#include "devices/mmc/medium.h"

#include <algorithm>

namespace winhost::mmc {
namespace {

// An ECC block of DVD and HD DVD (16 blocks) and a cluster of BD (32 blocks): the unit a DVD-RW in
// restricted overwrite is written in, and the padding of a closed DVD track.
constexpr uint32_t kEccBlock = 16;

uint32_t RoundUp(uint32_t value, uint32_t unit) {
  return (value + unit - 1) / unit * unit;
}

// BD-RE and BD-R formatted with the default spare areas (MMC-5 6.24.3.2, format types 00h, 30h
// and 32h) lose this much of the 25 GB.
constexpr uint32_t kBdDefaultSpare = 393216;
constexpr uint32_t kBdLargeSpare = 655360;
constexpr uint32_t kBdSmallSpare = 131072;

}  // namespace

Medium::Medium(const MediumType* type) : type_(type) {
  if (!type_) return;
  profile_ = type_->profile;
  capacity_ = type_->capacity;
  if (type_->recording == Recording::Sequential) AddOpenTrack(0);
  if (type_->recording == Recording::RestrictedOverwrite) formatted_ = capacity_;
}

Recording Medium::recording() const {
  if (!type_) return Recording::ReadOnly;
  // A DVD-RW changes between its two profiles by formatting and blanking.
  if (profile_ == profile::kDvdRwRestricted) return Recording::RestrictedOverwrite;
  if (profile_ == profile::kDvdRwSequential) return Recording::Sequential;
  return type_->recording;
}

bool Medium::UsesWriteParameters() const {
  return IsCd() || profile_ == profile::kDvdR || profile_ == profile::kDvdRDualLayer ||
         profile_ == profile::kDvdRwSequential;
}

void Medium::AddOpenTrack(uint32_t start) {
  if (start >= capacity_) return;
  Track t;
  t.number = tracks_.empty() ? 1 : tracks_.back().number + 1;
  t.session = closedSessions_ + 1;
  t.start = start;
  tracks_.push_back(t);
}

// Blocks between two sessions: a CD's lead-out and the next lead-in and pre-gap (6750 + 4500 + 150
// after the first session, 2250 + 4500 + 150 after later ones, Orange Book); a DVD's border-out and
// border-in (about 32 MiB, approximated); BD and HD DVD sessions follow each other directly.
uint32_t Medium::SessionGap() const {
  switch (type_->family) {
    case Family::Cd:
      return closedSessions_ <= 1 ? 11400 : 6900;
    case Family::Dvd:
      return 16384;
    default:
      return 0;
  }
}

Track* Medium::FindTrack(uint32_t number) {
  for (Track& t : tracks_) {
    if (t.number == number) return &t;
  }
  return nullptr;
}

const Track* Medium::OpenTrack() const {
  if (!tracks_.empty() && tracks_.back().state == Track::State::Open && !finalized_) return &tracks_.back();
  return nullptr;
}

uint32_t Medium::Sessions() const {
  if (!type_) return 0;
  if (recording() != Recording::Sequential) return 1;
  return closedSessions_ + (finalized_ ? 0 : 1);
}

DiscStatus Medium::Status() const {
  switch (recording()) {
    case Recording::ReadOnly:
      return DiscStatus::Complete;
    case Recording::Random:
      return DiscStatus::Others;
    case Recording::PlusRw:
      return background_ == BackgroundFormat::None ? DiscStatus::Empty : DiscStatus::Complete;
    case Recording::RestrictedOverwrite:
      return DiscStatus::Complete;
    case Recording::Sequential:
      break;
  }
  if (finalized_) return DiscStatus::Complete;
  const bool anyData = std::any_of(tracks_.begin(), tracks_.end(),
                                   [](const Track& t) { return t.written > 0 || t.state != Track::State::Open; });
  // A formatted BD-R holds its disc management structures: it is no longer empty (MMC-5 6.22.3.1.4).
  return anyData || closedSessions_ > 0 || bdrFormatted_ ? DiscStatus::Incomplete : DiscStatus::Empty;
}

SessionState Medium::LastSessionState() const {
  if (Status() != DiscStatus::Empty && Status() != DiscStatus::Incomplete) return SessionState::Complete;
  for (const Track& t : tracks_) {
    if (t.session == closedSessions_ + 1 && (t.written > 0 || t.state != Track::State::Open)) {
      return SessionState::Incomplete;
    }
  }
  return SessionState::Empty;
}

uint32_t Medium::RecordedEnd() const {
  switch (recording()) {
    case Recording::Sequential: {
      uint32_t end = 0;
      for (const Track& t : tracks_) {
        if (t.written > 0) end = std::max(end, t.start + t.written);
      }
      return end;
    }
    case Recording::RestrictedOverwrite:
    case Recording::Random:
      return formatted_;
    default:
      return background_ == BackgroundFormat::None && recording() == Recording::PlusRw ? 0 : capacity_;
  }
}

std::optional<Sense> Medium::Write(uint32_t lba, uint32_t blocks, const WriteParameters& params) {
  if (!type_) return sense::kNoMediumTrayClosed;
  const uint64_t end = uint64_t(lba) + blocks;
  switch (recording()) {
    case Recording::ReadOnly:
      return sense::kCannotWriteIncompatibleFormat;
    case Recording::PlusRw:
      if (background_ == BackgroundFormat::None) return sense::kMediumNotFormatted;
      return end <= capacity_ ? std::nullopt : std::optional<Sense>(sense::kLbaOutOfRange);
    case Recording::Random:
      if (formatted_ == 0) return sense::kMediumNotFormatted;
      return end <= formatted_ ? std::nullopt : std::optional<Sense>(sense::kLbaOutOfRange);
    case Recording::RestrictedOverwrite:
      // Whole ECC blocks only (MMC-5 4.5.3.2, restricted overwrite); past the formatted area only
      // an intermediate-state disc grows, front to back.
      if (lba % kEccBlock || blocks % kEccBlock) return sense::kInvalidWriteAddress;
      if (end > capacity_) return sense::kLbaOutOfRange;
      if (end <= formatted_) return std::nullopt;
      if (!intermediate_ || lba != formatted_) return sense::kInvalidWriteAddress;
      formatted_ = static_cast<uint32_t>(end);
      return std::nullopt;
    case Recording::Sequential:
      break;
  }
  if (finalized_) return sense::kInvalidWriteAddress;
  if (UsesWriteParameters()) {
    // CD: track at once or packets (session at once needs a cue sheet); DVD-R/-RW: incremental, or
    // disc at once into a reserved track (MMC-5 7.5.4.3).
    const uint8_t wt = params.writeType;
    if (IsCd() ? (wt != WriteParameters::kPacket && wt != WriteParameters::kTrackAtOnce)
               : (wt != WriteParameters::kPacket && wt != WriteParameters::kSessionAtOnce)) {
      return sense::kCommandSequenceError;
    }
  }
  // BD-R in pseudo-overwrite takes writes anywhere in what is already recorded (MMC-5 4.5.5.3.3).
  if (pow_) {
    for (const Track& t : tracks_) {
      if (lba >= t.start && end <= t.Nwa()) return std::nullopt;
    }
  }
  for (Track& t : tracks_) {
    if (t.state == Track::State::Closed || t.session != closedSessions_ + 1 || lba != t.Nwa()) continue;
    if (t.damaged) return sense::kInvalidWriteAddress;
    if (UsesWriteParameters() && params.writeType == WriteParameters::kSessionAtOnce &&
        t.state != Track::State::Reserved) {
      return sense::kCommandSequenceError;
    }
    if (t.state == Track::State::Reserved && end > uint64_t(t.start) + t.size) return sense::kEndOfUserArea;
    if (t.state == Track::State::Open && end > capacity_) return sense::kLbaOutOfRange;
    if (IsCd() && params.writeType == WriteParameters::kPacket && params.fixedPacket && params.packetSize &&
        blocks % params.packetSize) {
      return sense::kInvalidFieldInCdb;
    }
    if (params.testWrite && UsesWriteParameters()) return std::nullopt;
    if (t.written == 0 && UsesWriteParameters()) {
      t.packet = params.writeType == WriteParameters::kPacket;
      t.packetSize = params.fixedPacket ? params.packetSize : 0;
    } else if (t.written == 0) {
      t.packet = true;
    }
    t.written += blocks;
    return std::nullopt;
  }
  return end > capacity_ ? sense::kLbaOutOfRange : sense::kInvalidWriteAddress;
}

void Medium::DamageOpenTracks() {
  for (Track& t : tracks_) {
    if (t.state != Track::State::Closed && t.written > 0) t.damaged = true;
  }
}

std::optional<Sense> Medium::CheckRead(uint32_t lba, uint32_t blocks) const {
  if (!type_) return sense::kNoMediumTrayClosed;
  const uint64_t end = uint64_t(lba) + blocks;
  if (recording() == Recording::PlusRw && background_ == BackgroundFormat::None) return sense::kMediumNotFormatted;
  if (recording() == Recording::Random && formatted_ == 0) return sense::kMediumNotFormatted;
  const uint32_t limit = recording() == Recording::PlusRw ? capacity_ : RecordedEnd();
  return end <= limit ? std::nullopt : std::optional<Sense>(sense::kLbaOutOfRange);
}

std::optional<Sense> Medium::Reserve(uint32_t blocks, const WriteParameters& params) {
  if (!type_) return sense::kNoMediumTrayClosed;
  if (recording() != Recording::Sequential || profile_ == profile::kBdRSequential) return sense::kIncompatibleMedium;
  Track* open = tracks_.empty() || finalized_ ? nullptr : &tracks_.back();
  if (!open || open->state != Track::State::Open || open->written > 0 || blocks == 0)
    return sense::kCommandSequenceError;
  const uint32_t size = type_->family == Family::Cd ? blocks : RoundUp(blocks, kEccBlock);
  if (uint64_t(open->start) + size > capacity_) return sense::kLbaOutOfRange;
  open->state = Track::State::Reserved;
  open->size = size;
  if (UsesWriteParameters()) {
    open->packet = params.writeType == WriteParameters::kPacket;
    open->packetSize = params.fixedPacket ? params.packetSize : 0;
  }
  AddOpenTrack(open->start + size);
  return std::nullopt;
}

std::optional<Sense> Medium::Close(uint8_t function, uint16_t track, const WriteParameters& params) {
  if (!type_) return sense::kNoMediumTrayClosed;
  switch (recording()) {
    case Recording::ReadOnly:
      return sense::kCannotWriteIncompatibleFormat;
    case Recording::Random:
      return std::nullopt;  // nothing to close on a random-writable disc
    case Recording::PlusRw:
      if (function != 2 && function != 3) return sense::kInvalidFieldInCdb;
      if (background_ == BackgroundFormat::None) return sense::kCommandSequenceError;
      // Function 010b stops a running background format, 011b completes it (MMC-5 6.3.2.2.3).
      if (background_ == BackgroundFormat::Running && function == 2) background_ = BackgroundFormat::Stopped;
      if (function == 3) background_ = BackgroundFormat::Complete;
      return std::nullopt;
    case Recording::RestrictedOverwrite:
      if (function != 2 && function != 3) return sense::kInvalidFieldInCdb;
      intermediate_ = false;
      return std::nullopt;
    case Recording::Sequential:
      break;
  }
  if (finalized_) return sense::kCommandSequenceError;
  const bool dvdPlus = profile_ == profile::kDvdPlusR || profile_ == profile::kDvdPlusRDualLayer;
  const bool finalising = profile_ == profile::kBdRSequential || profile_ == profile::kHdDvdR;
  if (function == 1) {
    Track* t = FindTrack(track);
    if (!t || t->session != closedSessions_ + 1) return sense::kInvalidFieldInCdb;
    if (t->state == Track::State::Closed || (t->state == Track::State::Open && t->written == 0)) return std::nullopt;
    const bool wasOpen = t->state == Track::State::Open;
    t->size = t->state == Track::State::Open ? t->written : t->size;
    if (type_->family != Family::Cd) t->size = RoundUp(t->size, kEccBlock);
    t->state = Track::State::Closed;
    // A closed track of a CD is followed by run-out blocks and the next track's pre-gap.
    if (wasOpen && &tracks_.back() == t) AddOpenTrack(t->End() + (IsCd() ? 152 : 0));
    return std::nullopt;
  }
  const bool closeSession = function == 2;
  const bool finalise = (function == 5 && dvdPlus) || (function == 6 && finalising) ||
                        (closeSession && UsesWriteParameters() && params.multiSession == 0);
  if (!closeSession && !finalise) return sense::kInvalidFieldInCdb;
  // Close every track of the open session; its empty invisible track goes.
  bool sessionHasData = false;
  for (Track& t : tracks_) {
    if (t.session != closedSessions_ + 1) continue;
    if (t.state == Track::State::Reserved || t.written > 0) sessionHasData = true;
    if (t.state == Track::State::Open && t.written > 0) {
      t.size = type_->family == Family::Cd ? t.written : RoundUp(t.written, kEccBlock);
      t.state = Track::State::Closed;
    } else if (t.state == Track::State::Reserved) {
      t.state = Track::State::Closed;
    }
  }
  if (!tracks_.empty() && tracks_.back().state == Track::State::Open) tracks_.pop_back();
  if (!sessionHasData && !finalise) {
    AddOpenTrack(tracks_.empty() ? 0 : tracks_.back().End());
    return sense::kCommandSequenceError;  // an empty session cannot be closed
  }
  const uint32_t end = tracks_.empty() ? 0 : tracks_.back().End();
  if (sessionHasData) ++closedSessions_;
  if (finalise) {
    finalized_ = true;
    return std::nullopt;
  }
  const uint32_t next = end + SessionGap();
  if (next >= capacity_) {
    finalized_ = true;  // no room for another session: the disc is complete
  } else {
    AddOpenTrack(next);
  }
  return std::nullopt;
}

std::optional<Sense> Medium::Blank(bool minimal) {
  if (!type_) return sense::kNoMediumTrayClosed;
  if (profile_ != profile::kCdRw && profile_ != profile::kDvdRwSequential && profile_ != profile::kDvdRwRestricted) {
    return sense::kIncompatibleMedium;
  }
  const std::vector<OpcEntry> opc = opc_;
  const bool dvd = profile_ != profile::kCdRw;
  *this = Medium(FindMediumType(dvd ? "DVD-RW" : "CD-RW"));
  opc_ = opc;
  minimallyBlanked_ = dvd && minimal;
  return std::nullopt;
}

std::vector<FormatDescriptor> Medium::FormatDescriptors() const {
  if (!type_) return {};
  const uint32_t cap = type_->capacity;
  switch (recording()) {
    case Recording::PlusRw:
      return {{cap, 0x26, 0}};
    case Recording::RestrictedOverwrite: {
      std::vector<FormatDescriptor> d = {{cap, 0x00, kEccBlock}, {cap, 0x10, kEccBlock}};
      if (intermediate_ || formatted_ < cap) d.push_back({cap, 0x13, kEccBlock});
      d.push_back({cap, 0x15, kEccBlock});
      return d;
    }
    case Recording::Random:
      if (type_->family == Family::Bd) {
        return {{cap - kBdDefaultSpare, 0x00, 0},
                {cap - kBdDefaultSpare, 0x30, 0},
                {cap - kBdLargeSpare, 0x30, 0},
                {cap - kBdSmallSpare, 0x30, 0},
                {cap, 0x31, 0}};
      }
      return {{cap, 0x00, kBlockSize}};
    case Recording::Sequential:
      if (profile_ == profile::kDvdRwSequential)
        return {{cap, 0x00, kEccBlock}, {cap, 0x10, kEccBlock}, {cap, 0x15, kEccBlock}};
      if (profile_ == profile::kBdRSequential && !bdrFormatted_ && Status() == DiscStatus::Empty) {
        // Format subtypes of type 32h: 00b SRM with pseudo-overwrite, 01b SRM without.
        const FormatDescriptor pow{cap - kBdDefaultSpare, 0x32, 0, 0}, plain{cap - kBdDefaultSpare, 0x32, 0, 1};
        return type_->pow ? std::vector<FormatDescriptor>{pow, plain} : std::vector<FormatDescriptor>{plain, pow};
      }
      return {};
    case Recording::ReadOnly:
      return {};
  }
  return {};
}

std::optional<Sense> Medium::Format(const FormatRequest& request, bool* erasesContent) {
  *erasesContent = false;
  if (!type_) return sense::kNoMediumTrayClosed;
  const std::vector<FormatDescriptor> offered = FormatDescriptors();
  if (offered.empty()) return sense::kCannotFormatIncompatibleMedium;
  const FormatDescriptor& want = request.descriptor;
  // The descriptor must name an offered format type; the blocks may ask for less than offered (0
  // for the default), and DVD+RW takes the all-ones value for "all" (MMC-5 6.5.4.2.14).
  const FormatDescriptor* match = nullptr;
  for (const FormatDescriptor& d : offered) {
    if (d.type != want.type) continue;
    const bool blocksFit = want.blocks <= d.blocks || (d.type == 0x26 && want.blocks == 0xFFFFFFFF);
    if (blocksFit && !match) match = &d;
  }
  if (!match) return sense::kInvalidFieldInParameters;
  const uint32_t blocks = want.blocks == 0 || want.blocks > match->blocks ? match->blocks : want.blocks;
  switch (want.type) {
    case 0x26:  // DVD+RW basic format; parameter 1 restarts an interrupted background format
      if (want.parameter > 1 || (want.parameter == 1 && background_ != BackgroundFormat::Stopped)) {
        return sense::kInvalidFieldInParameters;
      }
      *erasesContent = want.parameter == 0;
      background_ = BackgroundFormat::Running;
      return std::nullopt;
    case 0x10:  // DVD-RW full format
    case 0x15:  // DVD-RW quick format: 0 blocks leaves the disc in the intermediate state
    case 0x13:  // DVD-RW quick grow of the last session
      if (want.parameter != kEccBlock) return sense::kInvalidFieldInParameters;
      *erasesContent = want.type != 0x13;
      profile_ = profile::kDvdRwRestricted;
      minimallyBlanked_ = false;
      if (want.type == 0x13) {
        formatted_ = type_->capacity;
        intermediate_ = false;
      } else if (want.type == 0x15 && want.blocks == 0) {
        formatted_ = 0;
        intermediate_ = true;
      } else {
        formatted_ = want.type == 0x10 ? type_->capacity : RoundUp(blocks, kEccBlock);
        intermediate_ = formatted_ < type_->capacity;
      }
      tracks_.clear();
      closedSessions_ = 0;
      finalized_ = false;
      return std::nullopt;
    case 0x00:
      if (recording() == Recording::Random && type_->family != Family::Bd && want.parameter != kBlockSize) {
        return sense::kInvalidFieldInParameters;
      }
      if (profile_ == profile::kDvdRwSequential || profile_ == profile::kDvdRwRestricted) {
        FormatRequest full = request;
        full.descriptor.type = 0x10;
        return Format(full, erasesContent);
      }
      [[fallthrough]];
    case 0x30:
    case 0x31:
      *erasesContent = true;
      formatted_ = blocks;
      return std::nullopt;
    case 0x32:
      if (want.subtype > 1) return sense::kInvalidFieldInParameters;  // random recording mode is not offered
      bdrFormatted_ = true;
      pow_ = want.subtype == 0;
      capacity_ = blocks;
      tracks_.clear();
      AddOpenTrack(0);
      return std::nullopt;
  }
  return sense::kInvalidFieldInParameters;
}

Medium Medium::Recorded(const MediumType* type, uint32_t blocks, bool finished) {
  Medium m(type);
  if (!type || blocks == 0) return m;
  blocks = std::min(blocks, m.capacity_);
  switch (m.recording()) {
    case Recording::Sequential: {
      WriteParameters params;
      params.writeType = m.IsCd() ? WriteParameters::kTrackAtOnce : WriteParameters::kPacket;
      params.multiSession = finished ? 0 : 3;
      m.Write(0, blocks, params);
      const uint8_t function = !finished                                                                       ? 2
                               : m.profile_ == profile::kDvdPlusR || m.profile_ == profile::kDvdPlusRDualLayer ? 5
                               : m.UsesWriteParameters()                                                       ? 2
                                                                                                               : 6;
      m.Close(function, 1, params);
      break;
    }
    case Recording::PlusRw:
      m.background_ = finished ? BackgroundFormat::Complete : BackgroundFormat::Stopped;
      break;
    case Recording::Random:
      m.formatted_ = m.FormatDescriptors().front().blocks;
      break;
    case Recording::ReadOnly:
      m.capacity_ = blocks;
      break;
    case Recording::RestrictedOverwrite:
      break;
  }
  return m;
}

}  // namespace winhost::mmc
