// winhost drive: the CD/DVD drives of a machine, emulated recorders or real drives of the host.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <winhost/machine.h>

#include "devices/device_paths.h"
#include "devices/sg_io_target.h"
#include "drive_tool.h"

namespace winhost::tool {
namespace {

const char kHelp[] =
    "usage: winhost drive DIR add LETTER --profile NAME [--state blank|appendable|complete] [--content FILE]\n"
    "                                     [--speeds LIST] [--loader tray|popup] [--faults FILE]\n"
    "                                     [--clock-speed N] [--buffer BYTES] [--max-transfer BYTES]\n"
    "                                     [--no-underrun-protection] [--missing-features LIST]\n"
    "                                     [--alignment-mask MASK] [--strict] [--not-ready ASC/ASCQ]\n"
    "       winhost drive DIR add LETTER --device /dev/srN\n"
    "       winhost drive DIR list\n"
    "       winhost drive DIR show LETTER\n"
    "       winhost drive DIR export LETTER FILE\n"
    "       winhost drive DIR eject LETTER [--force]\n"
    "       winhost drive DIR load LETTER\n"
    "\n"
    "The CD/DVD drives of the machine in DIR. Programs of the machine open a drive as \\\\.\\LETTER: or by\n"
    "its CD-ROM device interface and send it SCSI commands with DeviceIoControl.\n"
    "\n"
    "  add      adds drive LETTER: an emulated MMC-5 recorder with a medium of kind NAME in its tray\n"
    "           (none, CD-R, CD-RW, DVD-R, DVD-R-DL, DVD-RW, DVD-RW-RO, DVD+R, DVD+R-DL, DVD+RW, DVD+RW-DL,\n"
    "           DVD-RAM, BD-R, BD-R-POW, BD-RE, HD-DVD-R, HD-DVD-RAM, or read-only CD-ROM, DVD-ROM,\n"
    "           BD-ROM, HD-DVD-ROM); with --device, the host's drive /dev/srN instead, reached through SG_IO\n"
    "  list     one line per drive: letter, medium, its state, the tray, emulated or host device\n"
    "  show     the drive and its medium: identity, state, sessions and tracks, next writable address,\n"
    "           speeds, what runs, who holds it, and the last commands it was sent\n"
    "  export   writes the medium's recorded content to FILE as an image (a new file), blocks by address\n"
    "  eject    opens the tray, as the drive's button does; --force opens it even when removal is\n"
    "           prevented (the emergency eject hole)\n"
    "  load     closes the tray (a pop-up tray too, as a hand pushes it in)\n"
    "\n"
    "Options of add:\n"
    "  --state S            blank (default), or appendable or complete with --content: sequential media\n"
    "                       get one session holding the content, open for another or finalised;\n"
    "                       rewritable media are formatted (DVD+RW: background format interrupted or done)\n"
    "  --content FILE       the medium's recorded content (an image, from block 0)\n"
    "  --speeds LIST        write speeds as multiples of the medium's 1x, fastest first (16,8,4), or none\n"
    "  --loader L           tray (default) or popup (cannot be closed by command)\n"
    "  --faults FILE        the drive's fault script (see the host layer's notes, docs/platform.md)\n"
    "  --clock-speed N      the drive's time runs N times faster than real time (formats, blanking,\n"
    "                       closing, writing at the drive's speed); default 1\n"
    "  --buffer BYTES       the drive's buffer (default 4194304)\n"
    "  --max-transfer BYTES the adapter's maximum transfer length (default 131072)\n"
    "  --alignment-mask MASK the adapter's buffer alignment (default 1; usb-storage asks for 511)\n"
    "  --strict             as hard as a real drive: a power-on unit attention at the first command, no\n"
    "                       SEND OPC INFORMATION, SET CD SPEED for CD media only, a first BD-RE format\n"
    "                       not with sub-type 00b, no finalising close of a blank disc\n"
    "  --not-ready ASC/ASCQ the drive cannot use the medium: NOT READY with this cause while one is in\n"
    "                       (30/00 incompatible medium, 04/03 manual intervention required)\n"
    "  --no-underrun-protection  the drive has no buffer-underrun free recording\n"
    "  --missing-features LIST   feature numbers the drive model lacks, e.g. 0x0021\n";

int List(const Args& given) {
  if (!Arguments(given, {}).AllWords().empty()) throw UsageError{"list takes no arguments"};
  for (char letter : devices::RecorderLetters(MachineRoot())) {
    OpenedDrive d;
    std::string error;
    if (!OpenDrive(letter, &d, &error)) {
      std::printf("%c:  (%s)\n", letter, error.c_str());
      continue;
    }
    if (!d.config.hostDevice.empty()) {
      std::printf("%c:  host drive %s\n", letter, d.config.hostDevice.c_str());
      continue;
    }
    const mmc::DriveState& s = d.session->state().drive;
    const mmc::Medium& m = s.medium;
    std::printf("%c:  %-10s  %-11s  %s  %s%s\n", letter, m.present() ? m.type()->name : "none",
                MediumStateWord(m).c_str(), s.trayOpen ? "tray open  " : "tray closed",
                d.config.loader == mmc::Loader::PopUp ? "pop-up" : "tray", d.faults.disk ? "  (a disk)" : "");
  }
  return kOk;
}

// Opens or closes the tray of an emulated drive, or sends START STOP UNIT to a host drive.
int Tray(const Args& given, bool open) {
  const Arguments parsed = open ? Arguments(given, {{"--force"}}) : Arguments(given, {});
  const bool force = parsed.Flag("--force");
  const Args args = parsed.AllWords();
  if (args.size() != 1) throw UsageError{args.empty() ? "LETTER is missing" : "too many arguments"};
  const char letter = ParseDriveLetter(args[0]);
  OpenedDrive d;
  std::string error;
  if (!OpenDrive(letter, &d, &error)) return Fail("drive: " + error);
  const std::string verb = open ? "eject" : "load";
  if (!d.config.hostDevice.empty()) {
    std::shared_ptr<devices::HostSgIo> host;
    if (const uint32_t e = devices::HostSgIo::Open(d.config.hostDevice, &host)) {
      return Fail("drive: cannot open " + d.config.hostDevice + " (error " + std::to_string(e) + ")");
    }
    devices::SgIoTarget target(*host);
    scsi::Command c;
    c.cdb = {0x1B, 0, 0, 0, uint8_t(open ? 0x02 : 0x03), 0};
    c.cdbLength = 6;
    c.timeoutSeconds = 60;
    const scsi::Result r = target.Execute(c);
    if (r.error || r.status != scsi::kGood)
      return Fail("drive: " + verb + " " + std::string(1, letter) + ": " + mmc::Recorder::Describe(r));
    return kOk;
  }
  mmc::DriveState& s = d.session->state().drive;
  if (open) {
    const std::string why = RemovalPreventedBy(d);
    if (!why.empty() && !force) return Fail("drive: " + std::string(1, letter) + ": removal is prevented by " + why);
    s.trayOpen = true;
    s.prevented = false;
    s.operation = {};
  } else if (s.trayOpen) {
    s.trayOpen = false;
    if (s.medium.present()) {
      // The disc spins up; then the drive reports the medium change.
      mmc::ScaledClock clock(d.config.clockSpeed);
      const int64_t now = clock.Now();
      s.operation = {now, now + 3000, 0x01};
      s.unitAttention = true;
    }
  }
  if (!d.session->Save()) return Fail("drive: cannot write the state of " + std::string(1, letter) + ":");
  Journal("drive-" + verb, std::string(1, letter) + ":");
  return kOk;
}

int Drive(const Args& given) {
  // DIR and what to do come first; what follows belongs to the sub-verb, with options of its own.
  const Arguments head(Args(given.begin(), given.begin() + std::min<size_t>(2, given.size())), {});
  if (head.words().empty() || head.separated()) throw UsageError{"DIR is missing"};
  if (head.words().size() < 2) throw UsageError{"what to do is missing (add, list, show, export, eject or load)"};
  EnterMachine(head.words()[0]);
  const std::string what = head.words()[1];
  const Args args(given.begin() + 2, given.end());
  if (what == "add") return DriveAdd(args);
  if (what == "list") return List(args);
  if (what == "show") return DriveShow(args);
  if (what == "export") return DriveExport(args);
  if (what == "eject") return Tray(args, true);
  if (what == "load") return Tray(args, false);
  throw UsageError{"unknown drive command '" + what + "'"};
}

}  // namespace

char ParseDriveLetter(const std::string& text) {
  const bool shape =
      (text.size() == 1 || (text.size() == 2 && text[1] == ':')) && std::isalpha(static_cast<unsigned char>(text[0]));
  if (!shape) throw UsageError{"'" + text + "' is not a drive letter"};
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

bool OpenDrive(char letter, OpenedDrive* d, std::string* error) {
  d->letter = letter;
  d->folder = devices::RecorderFolder(MachineRoot(), letter);
  std::error_code ec;
  if (!std::filesystem::exists(d->folder + "/drive.conf", ec)) {
    *error = std::string(1, letter) + ": is not a CD/DVD drive of the machine";
    return false;
  }
  if (!devices::ReadDriveConfig(d->folder, &d->config, error)) return false;
  if (!devices::ReadFaults(d->folder, &d->faults, error)) return false;
  d->session = devices::DriveSession::Open(d->folder, error);
  return d->session != nullptr;
}

std::string MediumStateWord(const mmc::Medium& m) {
  if (!m.present()) return "no medium";
  switch (m.recording()) {
    case mmc::Recording::ReadOnly:
      return "complete";
    case mmc::Recording::Random:
      return m.formatted() ? "formatted" : "unformatted";
    case mmc::Recording::RestrictedOverwrite:
      return "formatted";
    case mmc::Recording::PlusRw:
      return m.background() == mmc::BackgroundFormat::None ? "blank" : "formatted";
    case mmc::Recording::Sequential:
      break;
  }
  switch (m.Status()) {
    case mmc::DiscStatus::Empty:
      return "blank";
    case mmc::DiscStatus::Incomplete:
      return "appendable";
    default:
      return "complete";
  }
}

std::string RemovalPreventedBy(const OpenedDrive& d) {
  if (d.faults.removalPrevented) return "the drive's fault script";
  const devices::ClassState& c = d.session->state().device;
  for (const auto& [pid, count] : c.ejectionHolders) {
    if (devices::ProcessAlive(pid)) return "process " + std::to_string(pid);
  }
  if (d.session->state().drive.prevented) return "a PREVENT ALLOW MEDIUM REMOVAL command";
  return "";
}

const Verb kDrive = {"drive", "add, list, show, export, eject and load CD/DVD drives", kHelp, Drive};

}  // namespace winhost::tool
