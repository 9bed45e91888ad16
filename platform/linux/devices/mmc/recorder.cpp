// The recorder's command pipeline (fault script, CDB check, data phase, unit attention, busy
// drive) and the commands that do not record: identity, readiness, sense, the tray, capacity, the
// table of contents, events.
#include "devices/mmc/recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/mmc/recorder_reply.h"

namespace winhost::mmc {

using scsi::Direction;

uint16_t LongOperation::Progress(int64_t now) const {
  if (end <= start || now >= end) return 0xFFFF;
  if (now <= start) return 0;
  return static_cast<uint16_t>((now - start) * 65536 / (end - start));
}

Recorder::Recorder(const DriveConfig& config, DriveState& state, MediumImage& image, Clock& clock,
                   const FaultScript& faults)
    : config_(config), state_(state), image_(image), clock_(clock), faults_(faults) {
  if (state_.writePage.empty()) state_.writePage = DefaultWritePage(state_.medium, config_.underrunProtection);
}

std::string Recorder::Describe(const scsi::Result& r) {
  char text[64];
  if (r.error) {
    std::snprintf(text, sizeof text, "not delivered (error %u)", r.error);
  } else if (r.status == scsi::kGood) {
    std::snprintf(text, sizeof text, "GOOD");
  } else if (r.status == scsi::kCheckCondition && r.senseLength >= 14) {
    std::snprintf(text, sizeof text, "CHECK CONDITION %X/%02X/%02X", r.sense[2] & 0x0F, r.sense[12], r.sense[13]);
  } else if (r.status == scsi::kCheckCondition) {
    std::snprintf(text, sizeof text, "CHECK CONDITION without sense data");
  } else {
    std::snprintf(text, sizeof text, "status %02X", r.status);
  }
  return text;
}

scsi::Result Recorder::Execute(const scsi::Command& command) {
  Settle();
  timeoutSeconds_ = command.timeoutSeconds;
  scsi::Result result;
  const uint8_t opcode = command.cdb[0];
  const uint32_t call = ++state_.calls[opcode];
  const FaultAnswer* fault = faults_.Match(opcode, call);
  using K = FaultAnswer::Kind;
  if (fault) {
    switch (fault->kind) {
      case K::Sense:
        result.status = scsi::kCheckCondition;
        result.sense = FixedSense(fault->sense);
        result.senseLength = scsi::kSenseLength;
        return result;
      case K::NoSenseData:
        result.status = scsi::kCheckCondition;
        state_.pendingSense = fault->sense;
        return result;
      case K::Status:
        result.status = static_cast<uint8_t>(fault->value);
        return result;
      case K::Error:
        result.error = fault->value;
        return result;
      case K::Empty:
        if (command.direction == Direction::In && command.data) {
          Cdb cdb;
          const std::size_t n =
              ParseCdb(command.cdb.data(), &cdb) ? 0 : std::min<std::size_t>(cdb.length, command.length);
          std::memset(command.data, 0, n);
          result.transferred = n;
        }
        return result;
      case K::Delay:
        if (timeoutSeconds_ && fault->value > uint64_t(timeoutSeconds_) * 1000) {
          clock_.Sleep(int64_t(timeoutSeconds_) * 1000);
          result.error = 121;  // ERROR_SEM_TIMEOUT: the command did not end in time
          return result;
        }
        clock_.Sleep(fault->value);
        Settle();
        break;
      case K::AnotherMedium:
        // What was on the old disc and in the buffer for it is gone; the new one is told of.
        state_.medium = Medium(state_.medium.type());
        if (!image_.Clear()) {
          result.error = 1117;  // ERROR_IO_DEVICE: the host could not empty the medium's image
          return result;
        }
        state_.bufferFill = 0;
        state_.streaming = false;
        state_.leadInTrack = 0;
        state_.unitAttention = true;
        break;
      case K::Short:
      case K::Patch:
        break;
    }
  }

  Cdb cdb;
  Reply reply;
  if (const auto bad = ParseCdb(command.cdb.data(), &cdb)) {
    reply = Reply::Check(*bad);
  } else {
    reply = Dispatch(cdb, command);
  }
  if (reply.error) {
    result.error = reply.error;
    return result;
  }
  result.status = reply.status;
  if (reply.sense) {
    result.status = scsi::kCheckCondition;
    result.sense = FixedSense(*reply.sense);
    result.senseLength = scsi::kSenseLength;
    // The port driver fetched the sense data (automatic sense): nothing is left for REQUEST SENSE.
    state_.pendingSense = sense::kNone;
    return result;
  }
  if (command.direction == Direction::In && command.data && !reply.data.empty()) {
    std::size_t n = std::min({reply.data.size(), std::size_t(cdb.length), command.length});
    if (fault && fault->kind == K::Patch) {
      for (const auto& [offset, byte] : fault->patches) {
        if (offset < reply.data.size()) reply.data[offset] = byte;
      }
    }
    if (fault && fault->kind == K::Short) n = std::min<std::size_t>(n, fault->value);
    std::memcpy(command.data, reply.data.data(), n);
    result.transferred = n;
  } else if (command.direction == Direction::Out) {
    result.transferred = reply.consumed;
  } else {
    result.transferred = reply.transferred;
  }
  return result;
}

Recorder::Reply Recorder::Dispatch(const Cdb& cdb, const scsi::Command& command) {
  // A disk answers its own command set (it is always ready): the multimedia commands are unknown to it.
  if (faults_.disk) {
    if (cdb.op == Op::TestUnitReady || cdb.op == Op::StartStopUnit) return Reply::Good();
    if (cdb.op != Op::Inquiry && cdb.op != Op::RequestSense) return Reply::Check(sense::kInvalidOpcode);
  }
  // The data phase must go the command's way, and a command that takes data must get all of it;
  // otherwise the transfer breaks off (ABORTED COMMAND, DATA PHASE ERROR). A host buffer smaller than
  // the allocation length just cuts the answer short.
  if (cdb.length > 0 && (command.direction != cdb.direction || !command.data)) {
    return Reply::Check(sense::kDataPhaseError);
  }
  if (cdb.direction == Direction::Out && command.length < cdb.length) return Reply::Check(sense::kDataPhaseError);

  // A medium change is reported once, to the first command that is not exempt (MMC-5 4.1.6.1).
  const bool exempt = cdb.op == Op::Inquiry || cdb.op == Op::RequestSense || cdb.op == Op::GetConfiguration ||
                      cdb.op == Op::GetEventStatusNotification;
  if (state_.unitAttention && !exempt) {
    state_.unitAttention = false;
    return Reply::Check(sense::kMediumMayHaveChanged);
  }
  // A strict drive was just powered on when it was added: it tells its first command so.
  if (config_.strict && !exempt && FirstCommand()) return Reply::Check(sense::kPowerOnReset);
  // A medium the drive cannot use: only what does not reach it is answered, and the tray still
  // opens and closes.
  if (MediumUnusable() && ReachesMedium(cdb) && !(cdb.op == Op::StartStopUnit && cdb.loadEject)) {
    return Reply::Check(*config_.notReady);
  }
  // A long operation leaves the drive answering only what does not reach the medium.
  const int64_t now = clock_.Now();
  if (state_.operation.Running(now)) {
    // A disc spinning up: START STOP UNIT waits for it to come up (or returns at once when immediate).
    if (state_.operation.ascq == 0x01 && cdb.op == Op::StartStopUnit && !cdb.loadEject) {
      if (!cdb.immediate) clock_.Sleep(state_.operation.end - now);
      return Run(cdb, command);
    }
    if (ReachesMedium(cdb)) {
      return Reply::Check(WithProgress(Code(kNotReady, 0x04, state_.operation.ascq), state_.operation.Progress(now)));
    }
  }
  return Run(cdb, command);
}

// What a drive answers while it cannot reach its medium: its identity, features, settings, buffer,
// speeds, mechanism and sense; everything else is NOT READY.
bool Recorder::ReachesMedium(const Cdb& cdb) {
  switch (cdb.op) {
    case Op::Inquiry:
    case Op::RequestSense:
    case Op::GetConfiguration:
    case Op::GetEventStatusNotification:
    case Op::ModeSense10:
    case Op::ReadBufferCapacity:
    case Op::GetPerformance:
    case Op::MechanismStatus:
    case Op::PreventAllowMediumRemoval:
      return false;
    default:
      return true;
  }
}

// Whether the command being run is the first since the drive was added, leaving out those that a
// unit attention lets through (INQUIRY, REQUEST SENSE, GET CONFIGURATION, GET EVENT STATUS).
bool Recorder::FirstCommand() const {
  uint32_t all = 0;
  for (uint32_t n : state_.calls) all += n;
  const uint32_t exempt = state_.calls[0x12] + state_.calls[0x03] + state_.calls[0x46] + state_.calls[0x4A];
  return all - exempt == 1;
}

Recorder::Reply Recorder::Run(const Cdb& cdb, const scsi::Command& command) {
  switch (cdb.op) {
    case Op::TestUnitReady:
      return TestUnitReady();
    case Op::RezeroUnit: {
      Sense why;
      return MediumMissing(&why) ? Reply::Check(why) : Reply::Good();
    }
    case Op::RequestSense:
      return RequestSense();
    case Op::FormatUnit:
      return FormatUnit(command, cdb);
    case Op::Inquiry:
      return Inquiry(cdb);
    case Op::StartStopUnit:
      return StartStopUnit(cdb);
    case Op::PreventAllowMediumRemoval:
      return PreventAllow(cdb);
    case Op::ReadFormatCapacities: {
      // Without a medium the drive still answers, with the "no medium" descriptor.
      Sense why;
      return Reply::Data(MediumMissing(&why) ? Medium().FormatCapacities() : state_.medium.FormatCapacities());
    }
    case Op::ReadCapacity:
      return ReadCapacity();
    case Op::Read:
      return Read(cdb, command);
    case Op::Write:
      return Write(cdb, command);
    case Op::SynchronizeCache:
      return SynchronizeCache(cdb);
    case Op::ReadTocPmaAtip:
      return ReadToc(cdb);
    case Op::GetConfiguration:
      return GetConfiguration(cdb);
    case Op::GetEventStatusNotification:
      return GetEventStatus(cdb);
    case Op::ReadDiscInformation: {
      Sense why;
      return MediumMissing(&why) ? Reply::Check(why) : Reply::Data(state_.medium.DiscInformation());
    }
    case Op::ReadTrackInformation: {
      Sense why;
      if (MediumMissing(&why)) return Reply::Check(why);
      auto info = state_.medium.TrackInformation(cdb.type, cdb.lba, ParseWriteParameters(state_.writePage));
      return info ? Reply::Data(*info) : Reply::Check(sense::kInvalidFieldInCdb);
    }
    case Op::ReserveTrack:
      return ReserveTrack(cdb);
    case Op::SendOpcInformation:
      return SendOpc(command, cdb);
    case Op::ModeSelect10:
      return ModeSelect(command, cdb);
    case Op::ModeSense10:
      return ModeSense(cdb);
    case Op::CloseTrackSession:
      return Close(cdb);
    case Op::ReadBufferCapacity:
      return ReadBufferCapacity();
    case Op::Blank:
      return Blank(cdb);
    case Op::GetPerformance:
      return GetPerformance(cdb);
    case Op::SetCdSpeed:
      return SetCdSpeed(cdb);
    case Op::MechanismStatus:
      return MechanismStatus();
  }
  return Reply::Check(sense::kInvalidOpcode);
}

bool Recorder::MediumUnusable() const {
  Sense why;
  return config_.notReady && !MediumMissing(&why);
}

bool Recorder::MediumMissing(Sense* why) const {
  if (state_.trayOpen) {
    *why = sense::kNoMediumTrayOpen;
    return true;
  }
  if (faults_.mediumAbsent || !state_.medium.present()) {
    *why = sense::kNoMediumTrayClosed;
    return true;
  }
  return false;
}

Recorder::Reply Recorder::TestUnitReady() {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  return Reply::Good();
}

Recorder::Reply Recorder::RequestSense() {
  // While an operation runs, its progress (SPC-3 4.5.2.4.3); otherwise what is pending.
  const int64_t now = clock_.Now();
  Sense s = state_.pendingSense;
  if (s == sense::kNone && MediumUnusable()) s = *config_.notReady;  // a lasting condition, not a past one
  if (state_.operation.Running(now)) {
    s = WithProgress(Code(kNotReady, 0x04, state_.operation.ascq), state_.operation.Progress(now));
  }
  state_.pendingSense = sense::kNone;
  const auto bytes = FixedSense(s);
  return Reply::Data(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

Recorder::Reply Recorder::Inquiry(const Cdb& cdb) {
  std::vector<uint8_t> b;
  if (cdb.flag) {
    // Vital product data: the list of pages, and the unit serial number (SPC-3 7.6).
    if (cdb.type == 0x00) {
      b = {0x05, 0x00, 0x00, 0x02, 0x00, 0x80};
    } else if (cdb.type == 0x80) {
      b = {0x05, 0x80, 0x00, uint8_t(config_.serial.size())};
      b.insert(b.end(), config_.serial.begin(), config_.serial.end());
    } else {
      return Reply::Check(sense::kInvalidFieldInCdb);
    }
    if (faults_.disk) b[0] = 0x00;
    return Reply::Data(b);
  }
  // Standard data (SPC-3 6.4.2): peripheral device type 05h (CD/DVD device), removable, SPC-3,
  // response data format 2, 96 bytes, version descriptors MMC-5 and SPC-3.
  b.assign(96, 0);
  b[0] = faults_.disk ? 0x00 : 0x05;
  b[1] = faults_.disk ? 0x00 : 0x80;
  b[2] = 0x05;
  b[3] = 0x02;
  b[4] = 96 - 5;
  const auto text = [&](std::size_t at, std::size_t width, const std::string& s) {
    std::memset(&b[at], ' ', width);
    std::memcpy(&b[at], s.data(), std::min(width, s.size()));
  };
  text(8, 8, config_.vendor);
  text(16, 16, config_.product);
  text(32, 4, config_.revision);
  b[58] = 0x02, b[59] = 0xA0;  // MMC-5
  b[60] = 0x03, b[61] = 0x00;  // SPC-3
  return Reply::Data(b);
}

Recorder::Reply Recorder::PreventAllow(const Cdb& cdb) {
  state_.prevented = (cdb.prevent & 0x01) != 0;
  return Reply::Good();
}

Recorder::Reply Recorder::StartStopUnit(const Cdb& cdb) {
  if (!cdb.loadEject) {
    if (!cdb.start) return Reply::Good();  // stop spinning
    Sense why;
    if (MediumMissing(&why)) return Reply::Check(why);
    return Reply::Good();
  }
  if (!cdb.start) {  // eject
    if (state_.prevented || faults_.removalPrevented) return Reply::Check(sense::kMediumRemovalPrevented);
    if (state_.trayOpen) return Reply::Good();
    state_.trayOpen = true;
    state_.operation = {};
    return Busy(cdb, 1500, 0x07, timeoutSeconds_);
  }
  // Load: a pop-up tray is closed by hand only (MMC-5 5.3.4, loading mechanism type 010b).
  if (config_.loader == Loader::PopUp) return Reply::Check(sense::kInvalidFieldInCdb);
  if (!state_.trayOpen) return Reply::Good();
  state_.trayOpen = false;
  if (!state_.medium.present()) return Busy(cdb, 1500, 0x07, timeoutSeconds_);
  // The tray closes and the disc spins up; then the drive reports the new medium.
  state_.unitAttention = true;
  return Busy(cdb, 3000, 0x01, timeoutSeconds_);
}

Recorder::Reply Recorder::ReadCapacity() {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  const uint32_t end = state_.medium.RecordedEnd();
  const uint32_t last = end ? end - 1 : 0;
  return Reply::Data({uint8_t(last >> 24), uint8_t(last >> 16), uint8_t(last >> 8), uint8_t(last), 0, 0, 0x08, 0});
}

Recorder::Reply Recorder::ReadToc(const Cdb& cdb) {
  Sense why;
  if (MediumMissing(&why)) return Reply::Check(why);
  const Medium& m = state_.medium;
  // The complete tracks of the closed sessions; a disc with none has no table of contents.
  std::vector<const Track*> tracks;
  for (const Track& t : m.tracks()) {
    if (t.session <= m.closedSessions()) tracks.push_back(&t);
  }
  Track whole;
  whole.state = Track::State::Closed;
  whole.size = m.RecordedEnd();
  if (m.recording() != Recording::Sequential && whole.size) tracks.push_back(&whole);
  if (tracks.empty()) return Reply::Check(sense::kInvalidFieldInCdb);
  const auto address = [&](uint32_t lba) {
    if (!cdb.flag) return std::vector<uint8_t>{uint8_t(lba >> 24), uint8_t(lba >> 16), uint8_t(lba >> 8), uint8_t(lba)};
    const uint32_t f = lba + 150;
    return std::vector<uint8_t>{0, uint8_t(f / 4500), uint8_t(f / 75 % 60), uint8_t(f % 75)};
  };
  std::vector<uint8_t> b(4, 0);
  const auto descriptor = [&](uint8_t number, uint32_t lba) {
    b.insert(b.end(), {0, 0x14, number, 0});  // ADR 1, data track recorded uninterrupted
    const auto a = address(lba);
    b.insert(b.end(), a.begin(), a.end());
  };
  if (cdb.type == 1) {  // session information: the first track of the last complete session
    const uint32_t last = m.recording() == Recording::Sequential ? m.closedSessions() : 1;
    const Track* first = tracks.front();
    for (const Track* t : tracks) {
      if (t->session == last) {
        first = t;
        break;
      }
    }
    b[2] = 1, b[3] = uint8_t(last);
    descriptor(uint8_t(first->number), first->start);
  } else {  // the table of contents, with the lead-out (AAh)
    b[2] = uint8_t(tracks.front()->number), b[3] = uint8_t(tracks.back()->number);
    for (const Track* t : tracks) descriptor(uint8_t(t->number), t->start);
    descriptor(0xAA, tracks.back()->End());
  }
  b[0] = uint8_t((b.size() - 2) >> 8), b[1] = uint8_t(b.size() - 2);
  return Reply::Data(b);
}

Recorder::Reply Recorder::GetEventStatus(const Cdb& cdb) {
  // Polled operation, media class only (MMC-5 GET EVENT STATUS NOTIFICATION): the tray and whether
  // a medium is there.
  if (!(cdb.type & 0x10)) return Reply::Data({0, 2, 0x80, 0x10});  // no event of the classes asked for
  Sense why;
  const bool present = !MediumMissing(&why);
  return Reply::Data({0, 6, 0x04, 0x10, 0x00, uint8_t((present ? 0x02 : 0) | (state_.trayOpen ? 0x01 : 0)), 0, 0});
}

Recorder::Reply Recorder::MechanismStatus() {
  std::vector<uint8_t> b(8, 0);
  b[1] = state_.trayOpen ? 0x10 : 0;  // door open
  return Reply::Data(b);
}

}  // namespace winhost::mmc
