// The recorder's recording commands: reading and writing blocks through the drive's buffer,
// reservations, closing, blanking and formatting as long operations, write speeds and the OPC table.
#include <algorithm>

#include "devices/mmc/recorder.h"
#include "devices/mmc/recorder_reply.h"

namespace winhost::mmc {
namespace {

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// How long things take on a drive, in drive milliseconds (typical of DVD and BD writers).
constexpr int64_t kMinimalBlankCdMs = 40000;
constexpr int64_t kMinimalBlankDvdMs = 90000;
constexpr int64_t kDiscAtOnceLeadInMs = 20000;
constexpr int64_t kPlusRwLeadInMs = 5000;  // a DVD+RW format writes its lead-in first, then goes on in the background
constexpr int64_t kQuickFormatMs = 60000;
constexpr int64_t kUncertifiedFormatMs = 120000;
constexpr int64_t kQuickCertificationMs = 180000;
constexpr int64_t kBdrFormatMs = 10000;
constexpr int64_t kOpcMs = 1500;
constexpr int64_t kCloseTrackMs = 2000;

}  // namespace

std::vector<uint32_t> Recorder::Speeds() const {
  const Medium& m = state_.medium;
  if (!m.present() || m.recording() == Recording::ReadOnly) return {};
  return WriteSpeeds(*m.type(), config_.hasSpeeds ? &config_.speeds : nullptr);
}

uint32_t Recorder::CurrentSpeed() const {
  if (state_.writeSpeed) return state_.writeSpeed;
  const std::vector<uint32_t> speeds = Speeds();
  if (!speeds.empty()) return speeds.front();
  return state_.medium.present() ? state_.medium.type()->oneXTenths / 10 : 1385;
}

int64_t Recorder::TransferMs(uint64_t blocks) const {
  // A CD records 2352 bytes a sector; 1x of every kind is counted in those bytes (kB/s = bytes/ms).
  const uint64_t raw = state_.medium.IsCd() ? 2352 : kBlockSize;
  return static_cast<int64_t>(blocks * raw / std::max<uint32_t>(CurrentSpeed(), 1));
}

uint32_t Recorder::BufferFill() {
  const int64_t now = clock_.Now();
  const uint64_t drained = uint64_t(std::max<int64_t>(now - state_.bufferTime, 0)) * CurrentSpeed();
  state_.bufferFill = drained >= state_.bufferFill ? 0 : static_cast<uint32_t>(state_.bufferFill - drained);
  state_.bufferTime = now;
  return state_.bufferFill;
}

void Recorder::Settle() {
  if (state_.medium.background() == BackgroundFormat::Running && clock_.Now() >= state_.backgroundFormatEnd) {
    state_.medium.CompleteBackgroundFormat();
  }
}

Recorder::Reply Recorder::Busy(const Cdb& cdb, int64_t ms, uint8_t ascq, uint32_t timeoutSeconds) {
  const int64_t now = clock_.Now();
  state_.operation = {now, now + std::max<int64_t>(ms, 0), ascq};
  if (cdb.immediate || ms <= 0) return Reply::Good();
  if (timeoutSeconds && ms > int64_t(timeoutSeconds) * 1000) {
    // The host gives up; the drive goes on with the operation.
    clock_.Sleep(int64_t(timeoutSeconds) * 1000);
    return Reply::Error(121);
  }
  clock_.Sleep(ms);
  return Reply::Good();
}

Recorder::Reply Recorder::Read(const Cdb& cdb, const scsi::Command& command) {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  if (auto refused = state_.medium.CheckRead(cdb.lba, cdb.blocks)) return Reply::Check(*refused);
  const std::size_t n = std::min<std::size_t>(cdb.length, command.length);
  if (n && !image_.Read(uint64_t(cdb.lba) * kBlockSize, command.data, n)) {
    return Reply::Check(Code(kMediumError, 0x11, 0x00));  // unrecovered read error
  }
  Reply r;
  r.transferred = n;
  return r;
}

Recorder::Reply Recorder::Write(const Cdb& cdb, const scsi::Command& command) {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  if (cdb.blocks == 0) return Reply::Good();
  Medium& m = state_.medium;
  const WriteParameters params = ParseWriteParameters(state_.writePage);
  const bool usesPage = m.UsesWriteParameters() && m.recording() == Recording::Sequential;

  // Disc at once: the first write into the reserved track starts the lead-in, and the drive answers
  // "long write in progress" until it is written (MMC-5 4.3.6.3).
  if (usesPage && params.writeType == WriteParameters::kSessionAtOnce && !params.testWrite) {
    for (const Track& t : m.tracks()) {
      if (t.state == Track::State::Reserved && t.Nwa() == cdb.lba && t.written == 0 && state_.leadInTrack != t.number) {
        state_.leadInTrack = t.number;
        const int64_t now = clock_.Now();
        state_.operation = {now, now + kDiscAtOnceLeadInMs, 0x08};
        return Reply::Check(WithProgress(sense::kLongWriteInProgress, 0));
      }
    }
  }

  // The buffer: data waits in it until the drive has recorded what came before. Without underrun
  // protection a drive that ran dry ruins the track (loss of streaming).
  const uint64_t raw = uint64_t(cdb.blocks) * (m.IsCd() ? 2352 : kBlockSize);
  const int64_t now = clock_.Now();
  const int64_t emptyAt = state_.bufferTime + int64_t(state_.bufferFill / std::max<uint32_t>(CurrentSpeed(), 1));
  const uint32_t fill = BufferFill();
  if (state_.streaming && now > emptyAt) {
    state_.streaming = false;
    m.DamageOpenTracks();
    return Reply::Check(sense::kLossOfStreaming);
  }
  if (fill > 0 && fill + raw > config_.bufferBytes) return Reply::Check(sense::kLongWriteInProgress);

  if (auto refused = m.Write(cdb.lba, cdb.blocks, params)) return Reply::Check(*refused);
  const bool recorded = !(usesPage && params.testWrite);
  if (recorded && !image_.Write(uint64_t(cdb.lba) * kBlockSize, command.data, cdb.length)) {
    return Reply::Check(Code(kMediumError, 0x0C, 0x00));  // write error
  }
  state_.bufferFill = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(fill) + raw, 0xFFFFFFFF));
  state_.streaming = usesPage && !params.underrunProtection;
  return Reply::Consumed(cdb.length);
}

Recorder::Reply Recorder::SynchronizeCache(const Cdb& cdb) {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  Medium& m = state_.medium;
  int64_t ms = TransferMs(BufferFill() / (m.IsCd() ? 2352 : kBlockSize));
  state_.bufferFill = 0;
  state_.streaming = false;
  // Disc at once: once the reserved track is written, flushing writes the lead-out and closes the
  // session as the write parameters say (MMC-5 4.3.6.3).
  if (state_.leadInTrack) {
    const WriteParameters params = ParseWriteParameters(state_.writePage);
    for (const Track& t : m.tracks()) {
      if (t.number != state_.leadInTrack || t.state != Track::State::Reserved) continue;
      // Everything reserved must have come, but for the padding of the last ECC block.
      if (t.written + (m.IsCd() ? 0 : 15) < t.size) return Reply::Check(sense::kCommandSequenceError);
      state_.leadInTrack = 0;
      if (auto refused = m.Close(2, 0, params)) return Reply::Check(*refused);
      ms += TransferMs(16384) + 10000;
      break;
    }
  }
  return Busy(cdb, ms, 0x07, timeoutSeconds_);
}

Recorder::Reply Recorder::Close(const Cdb& cdb) {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  Medium& m = state_.medium;
  const WriteParameters params = ParseWriteParameters(state_.writePage);
  const bool backgroundRunning = m.background() == BackgroundFormat::Running;
  const bool wasFirstSession = m.closedSessions() == 0;
  int64_t ms = TransferMs(BufferFill() / (m.IsCd() ? 2352 : kBlockSize));
  // A strict drive does not finalise a disc that holds nothing.
  if (config_.strict && (cdb.type == 5 || cdb.type == 6) && m.Status() == DiscStatus::Empty)
    return Reply::Check(sense::kCommandSequenceError);
  if (auto refused = m.Close(cdb.type, cdb.feature, params)) return Reply::Check(*refused);
  state_.bufferFill = 0;
  state_.streaming = false;
  state_.leadInTrack = 0;
  const uint8_t f = cdb.type;
  switch (m.recording()) {
    case Recording::PlusRw:
      ms += f == 3              ? std::max<int64_t>(state_.backgroundFormatEnd - clock_.Now(), 1000)
            : backgroundRunning ? 5000
                                : 1000;
      break;
    case Recording::RestrictedOverwrite:
      ms += 5000;
      break;
    case Recording::Sequential:
      if (f == 1) {
        ms += kCloseTrackMs;
      } else if (m.IsCd()) {
        ms += TransferMs(4500 + (wasFirstSession ? 6750 : 2250)) + 5000;  // lead-in and lead-out
      } else if (m.type()->family == Family::Dvd) {
        ms += TransferMs(f == 5 ? 65536 : 16384) + 10000;  // border-out, or the lead-out of a finalised disc
      } else {
        ms += 10000;
      }
      break;
    default:
      break;
  }
  return Busy(cdb, ms, 0x07, timeoutSeconds_);
}

Recorder::Reply Recorder::ReserveTrack(const Cdb& cdb) {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  if (auto refused = state_.medium.Reserve(cdb.blocks, ParseWriteParameters(state_.writePage))) {
    return Reply::Check(*refused);
  }
  return Reply::Good();
}

Recorder::Reply Recorder::Blank(const Cdb& cdb) {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  Medium& m = state_.medium;
  const bool minimal = cdb.type == 1;
  const int64_t ms = minimal ? (m.IsCd() ? kMinimalBlankCdMs : kMinimalBlankDvdMs) : TransferMs(m.capacity());
  if (auto refused = m.Blank(minimal)) return Reply::Check(*refused);
  if (!image_.Clear()) return Reply::Check(Code(kMediumError, 0x0C, 0x00));
  state_.leadInTrack = 0;
  state_.bufferFill = 0;
  return Busy(cdb, ms, 0x07, timeoutSeconds_);
}

Recorder::Reply Recorder::FormatUnit(const scsi::Command& command, const Cdb& cdb) {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  // The parameter list (MMC-5 6.5.3): a 4-byte header (flags, descriptor length 8) and one format
  // descriptor (blocks, format type, type dependent parameter).
  const uint8_t* p = command.data;
  const uint8_t flags = p[1];
  if ((p[2] << 8 | p[3]) != 8 || (flags & 0x08)) return Reply::Check(sense::kInvalidFieldInParameters);
  FormatRequest request;
  request.immediate = (flags & 0x02) != 0;
  request.descriptor.blocks = Be32(p + 4);
  request.descriptor.type = p[8] >> 2;
  request.descriptor.subtype = p[8] & 0x03;
  request.descriptor.parameter = uint32_t(p[9]) << 16 | uint32_t(p[10]) << 8 | p[11];
  Medium& m = state_.medium;
  // Quick reformatting (sub-type 00b) needs a BD-RE formatted before; a strict drive refuses it.
  if (config_.strict && request.descriptor.type == 0x30 && request.descriptor.subtype == 0 && m.formatted() == 0)
    return Reply::Check(sense::kInvalidFieldInParameters);
  if (flags & 0x04) {  // try-out: only checks that the format could be done
    Medium trial = m;
    bool erases = false;
    const auto refused = trial.Format(request, &erases);
    return refused ? Reply::Check(*refused) : Reply::Consumed(12);
  }
  bool erases = false;
  if (auto refused = m.Format(request, &erases)) return Reply::Check(*refused);
  if (erases && !image_.Clear()) return Reply::Check(Code(kMediumError, 0x0C, 0x00));
  state_.leadInTrack = 0;
  int64_t ms = 0;
  switch (request.descriptor.type) {
    case 0x26:
      ms = kPlusRwLeadInMs;
      state_.backgroundFormatEnd = clock_.Now() + TransferMs(m.capacity());
      break;
    case 0x13:
    case 0x15:
      ms = kQuickFormatMs;
      break;
    case 0x10:
      ms = TransferMs(m.capacity());
      break;
    case 0x00:
      if (m.recording() == Recording::RestrictedOverwrite) {
        ms = TransferMs(m.capacity());
      } else if (m.type()->family == Family::Bd) {
        ms = kUncertifiedFormatMs;
      } else {
        // DVD-RAM and HD DVD-RAM: certification reads the disc back, unless disabled (DCRT).
        ms = (flags & 0x80) && (flags & 0x20) ? kUncertifiedFormatMs : 2 * TransferMs(m.capacity());
      }
      break;
    case 0x30:
      // Sub-type 10b certifies the whole disc; 01b does not certify, 11b certifies quickly.
      ms = request.descriptor.subtype == 2   ? 2 * TransferMs(m.capacity())
           : request.descriptor.subtype == 1 ? kUncertifiedFormatMs
                                             : kQuickCertificationMs;
      break;
    case 0x31:
      ms = kUncertifiedFormatMs;
      break;
    case 0x32:
      ms = kBdrFormatMs;
      break;
  }
  Cdb timed = cdb;
  timed.immediate = request.immediate;
  Reply r = Busy(timed, ms, 0x04, timeoutSeconds_);
  if (!r.error) r.consumed = 12;
  return r;
}

Recorder::Reply Recorder::SendOpc(const scsi::Command& command, const Cdb& cdb) {
  if (config_.strict) return Reply::Check(sense::kInvalidOpcode);  // calibrates by itself
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  std::vector<OpcEntry>& table = state_.medium.opc();
  const auto store = [&](const OpcEntry& e) {
    auto same = std::find_if(table.begin(), table.end(), [&](const OpcEntry& o) { return o.speed == e.speed; });
    if (same != table.end()) {
      *same = e;
    } else if (table.size() < 16) {
      table.push_back(e);
    }
  };
  if (cdb.flag) {
    // The drive calibrates its laser power for the current speed and keeps the value (MMC-5 6.36).
    OpcEntry e;
    e.speed = static_cast<uint16_t>(std::min<uint32_t>(CurrentSpeed(), 0xFFFF));
    for (int i = 0; i < 6; ++i) e.value[i] = static_cast<uint8_t>((e.speed >> (i % 2 ? 0 : 8)) ^ (0x5A + 17 * i));
    store(e);
    return Busy(cdb, kOpcMs, 0x07, timeoutSeconds_);
  }
  if (cdb.length == 0) return Reply::Good();
  if (cdb.length != 8) return Reply::Check(sense::kParameterListLength);
  OpcEntry e;
  e.speed = static_cast<uint16_t>(command.data[0] << 8 | command.data[1]);
  std::copy(command.data + 2, command.data + 8, e.value);
  store(e);
  return Reply::Consumed(8);
}

Recorder::Reply Recorder::SetCdSpeed(const Cdb& cdb) {
  // A strict drive sets DVD and BD speeds only the MMC way (SET STREAMING).
  if (config_.strict && state_.medium.present() && !state_.medium.IsCd())
    return Reply::Check(sense::kInvalidFieldInCdb);
  state_.rotation = cdb.rotation;
  const std::vector<uint32_t> speeds = Speeds();
  if (speeds.empty()) return Reply::Good();
  // 0xFFFF asks for the fastest; otherwise the fastest speed not above the one asked for, or the
  // slowest (MMC-5 6.37).
  uint32_t chosen = speeds.back();
  for (uint32_t s : speeds) {
    if (cdb.writeSpeed == 0xFFFF || s <= cdb.writeSpeed) {
      chosen = s;
      break;
    }
  }
  state_.writeSpeed = chosen;
  return Reply::Good();
}

Recorder::Reply Recorder::GetPerformance(const Cdb& cdb) {
  std::vector<uint8_t> b(8, 0);
  if (cdb.type == 0x03) {
    // Write speed descriptors (MMC-5 6.8.2.6), fastest first. The header counts all of them, so a
    // host that asked for fewer learns how many there are.
    const Medium& m = state_.medium;
    for (uint32_t s : Speeds()) {
      uint8_t d[16] = {};
      d[0] = 0x02;  // exact: the drive records at this speed over the whole disc
      const uint32_t end = m.capacity() - 1;
      for (int i = 0; i < 4; ++i) {
        d[4 + i] = uint8_t(end >> (24 - 8 * i));
        d[8 + i] = uint8_t(s >> (24 - 8 * i));
        d[12 + i] = uint8_t(s >> (24 - 8 * i));
      }
      b.insert(b.end(), d, d + 16);
    }
  }
  const uint32_t length = static_cast<uint32_t>(b.size() - 4);
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(length >> (24 - 8 * i));
  return Reply::Data(b);
}

Recorder::Reply Recorder::ReadBufferCapacity() {
  const uint32_t fill = BufferFill();
  const uint32_t size = config_.bufferBytes, blank = size > fill ? size - fill : 0;
  std::vector<uint8_t> b(12, 0);
  b[1] = 10;
  for (int i = 0; i < 4; ++i) {
    b[4 + i] = uint8_t(size >> (24 - 8 * i));
    b[8 + i] = uint8_t(blank >> (24 - 8 * i));
  }
  return Reply::Data(b);
}

WriteParameters Recorder::ParseWriteParameters(const std::vector<uint8_t>& page) {
  WriteParameters p;
  if (page.size() < 14) return p;
  p.underrunProtection = (page[2] & 0x40) != 0;
  p.testWrite = (page[2] & 0x10) != 0;
  p.writeType = page[2] & 0x0F;
  p.multiSession = page[3] >> 6;
  p.fixedPacket = (page[3] & 0x20) != 0;
  p.trackMode = page[3] & 0x0F;
  p.dataBlockType = page[4] & 0x0F;
  p.packetSize = Be32(&page[10]);
  return p;
}

std::vector<uint8_t> Recorder::DefaultWritePage(const Medium& medium, bool underrunProtection) {
  // CD: track at once, data track mode 4; DVD-R/-RW: incremental with fixed packets of one ECC
  // block (MMC-5 7.5.4). Data block type 8 (Mode 1), no further session.
  std::vector<uint8_t> page(52, 0);
  page[0] = 0x05;
  page[1] = 0x32;
  const bool cd = medium.IsCd();
  page[2] = uint8_t((underrunProtection ? 0x40 : 0) | (cd ? WriteParameters::kTrackAtOnce : WriteParameters::kPacket));
  page[3] = cd ? 0x04 : 0x25;
  page[4] = 0x08;
  if (!cd) page[13] = 16;
  return page;
}

}  // namespace winhost::mmc
