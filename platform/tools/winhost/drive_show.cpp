// winhost drive DIR show: a drive and its medium, as a person checking a recording wants to see them.
#include <cstdio>

#include <winhost/machine.h>

#include "devices/device_paths.h"
#include "devices/sg_io_target.h"
#include "drive_tool.h"
#include "utf16.h"

namespace winhost::tool {
namespace {

const char* TrackState(const mmc::Track& t) {
  switch (t.state) {
    case mmc::Track::State::Open:
      return t.written ? "open (being written)" : "open (blank)";
    case mmc::Track::State::Reserved:
      return "reserved";
    case mmc::Track::State::Closed:
      return "closed";
  }
  return "";
}

const char* OperationName(uint8_t ascq) {
  switch (ascq) {
    case 0x01:
      return "spinning up";
    case 0x04:
      return "formatting";
    case 0x08:
      return "writing the lead-in";
    default:
      return "busy (closing, blanking or flushing)";
  }
}

void ShowMedium(const OpenedDrive& d) {
  const mmc::DriveState& s = d.session->state().drive;
  const mmc::Medium& m = s.medium;
  std::printf("  tray:            %s, %s loader\n", s.trayOpen ? "open" : "closed",
              d.config.loader == mmc::Loader::PopUp ? "pop-up" : "tray");
  if (!m.present()) {
    std::printf("  medium:          none\n");
    return;
  }
  std::printf("  medium:          %s, profile 0x%04X (%s)%s\n", m.type()->name, m.profile(),
              mmc::ProfileName(m.profile()), d.faults.mediumAbsent ? " (the fault script hides it)" : "");
  std::printf("  state:           %s\n", MediumStateWord(m).c_str());
  std::printf("  capacity:        %u blocks of 2048 bytes\n", m.capacity());
  switch (m.recording()) {
    case mmc::Recording::Sequential: {
      std::printf("  sessions:        %u closed%s\n", m.closedSessions(), m.finalized() ? ", disc finalised" : "");
      for (const mmc::Track& t : m.tracks()) {
        std::printf("  track %-3u        session %u, start %u, %s %u, written %u, %s%s\n", t.number, t.session, t.start,
                    t.state == mmc::Track::State::Open ? "free" : "size",
                    t.state == mmc::Track::State::Open ? m.capacity() - t.Nwa() : t.size, t.written, TrackState(t),
                    t.damaged ? ", damaged" : "");
      }
      if (const mmc::Track* open = m.OpenTrack()) {
        std::printf("  next writable:   %u (%u blocks free)\n", open->Nwa(), m.capacity() - open->Nwa());
      }
      break;
    }
    case mmc::Recording::PlusRw: {
      static const char* kBackground[] = {"never formatted", "background format interrupted",
                                          "background format running", "background format complete"};
      std::printf("  format:          %s\n", kBackground[int(m.background())]);
      break;
    }
    case mmc::Recording::RestrictedOverwrite:
      std::printf("  formatted:       %u blocks%s\n", m.formatted(), m.intermediate() ? " (intermediate state)" : "");
      break;
    case mmc::Recording::Random:
      std::printf("  formatted:       %u blocks\n", m.formatted());
      break;
    case mmc::Recording::ReadOnly:
      break;
  }
  std::printf("  recorded to:     block %u\n", m.RecordedEnd());
  for (const mmc::OpcEntry& e : m.opc()) {
    std::printf("  OPC value:       %u kB/s: %02X%02X%02X%02X%02X%02X\n", e.speed, e.value[0], e.value[1], e.value[2],
                e.value[3], e.value[4], e.value[5]);
  }
}

}  // namespace

int DriveShow(const Args& given) {
  const Args args = Arguments(given, {}).AllWords();
  if (args.size() != 1) throw UsageError{args.empty() ? "LETTER is missing" : "too many arguments"};
  OpenedDrive d;
  std::string error;
  if (!OpenDrive(ParseDriveLetter(args[0]), &d, &error)) return Fail("drive: " + error);
  const mmc::DriveConfig& c = d.config;
  std::printf("drive %c:\n", d.letter);
  if (!c.hostDevice.empty()) {
    std::printf("  host drive:      %s (commands go to it through SG_IO)\n", c.hostDevice.c_str());
    std::shared_ptr<devices::HostSgIo> host;
    if (devices::HostSgIo::Open(c.hostDevice, &host) == 0) {
      std::printf("  adapter:         transfers of up to %u bytes, alignment mask 0x%X\n", host->MaxTransfer(),
                  host->AlignmentMask());
    }
  } else {
    std::printf("  identity:        %s %s %s%s\n", c.vendor.c_str(), c.product.c_str(), c.revision.c_str(),
                d.faults.disk ? " (answers as a disk)" : "");
    std::printf("  device:          CdRom%u, %s\n", c.deviceNumber,
                utf16::ToUtf8(devices::InterfacePath(c, d.letter)).c_str());
    std::printf("  adapter:         transfers of up to %u bytes, alignment mask 0x%X\n", c.maxTransfer,
                c.alignmentMask);
    std::printf("  buffer:          %u bytes, underrun protection %s\n", c.bufferBytes,
                c.underrunProtection ? "on offer" : "not offered");
    if (c.clockSpeed != 1) std::printf("  clock:           %g times real time\n", c.clockSpeed);
    ShowMedium(d);
    const mmc::DriveState& s = d.session->state().drive;
    mmc::ManualClock unused;
    mmc::MemoryImage none;
    mmc::DriveState copy = s;
    const mmc::Recorder recorder(c, copy, none, unused, d.faults);
    std::string speeds;
    for (uint32_t v : recorder.Speeds()) speeds += (speeds.empty() ? "" : ", ") + std::to_string(v);
    if (!speeds.empty())
      std::printf("  write speeds:    %s kB/s%s\n", speeds.c_str(), s.writeSpeed ? "" : " (the fastest in use)");
    if (s.writeSpeed) std::printf("  write speed:     %u kB/s\n", s.writeSpeed);
    mmc::ScaledClock clock(c.clockSpeed);
    const int64_t now = clock.Now();
    if (s.operation.Running(now)) {
      std::printf("  in progress:     %s, %u%% (%lld s of drive time left)\n", OperationName(s.operation.ascq),
                  s.operation.Progress(now) * 100 / 65536, static_cast<long long>((s.operation.end - now) / 1000));
    }
  }
  const std::string why = RemovalPreventedBy(d);
  std::printf("  removal:         %s\n", why.empty() ? "allowed" : ("prevented by " + why).c_str());
  const devices::ClassState& cls = d.session->state().device;
  if (cls.lockPid && devices::ProcessAlive(cls.lockPid)) {
    std::printf("  exclusive:       held by process %ld as \"%s\"\n", cls.lockPid, cls.lockCaller.c_str());
  }
  const std::vector<std::string> last = devices::LastCommands(d.folder, 20);
  std::printf("  last commands:%s\n", last.empty() ? "   none" : "");
  for (const std::string& line : last) std::printf("    %s\n", line.c_str());
  return kOk;
}

}  // namespace winhost::tool
