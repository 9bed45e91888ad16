// Every medium the recorder takes, end to end: a tree recorded by udfimage --drive onto an emulated
// recorder, the medium exported with winhost drive export and read back by udfinfo, libudfread and
// 7-Zip, and every command the drive received compared with the sequence the recording strategy
// prescribes for that medium.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "drive_machine.h"
#include "image_readers.h"

namespace {

using readers::Pattern;
using readers::Readers;
using readers::Tree;

using Steps = std::vector<std::string>;

struct RecordingCase {
  const char* id;
  const char* drive;                 // winhost drive add arguments
  std::vector<std::string> options;  // udfimage options
  const char* medium;                // udfimage's medium line
  Steps steps;                       // every command the drive received, as steps (see Steps below)
  std::string content = {};          // what the medium holds before (empty: blank)
};

// The steps the sequences are made of: a command's opening CDB bytes, as many as tell its purpose
// (MMC-5 clause at each), or an event of the drive's log.
const char kLocked[] = "exclusive access locked as \"Ombrevaltine\"";
const char kReleased[] = "exclusive access released";
const char kInquiry[] = "12 00";                 // INQUIRY (SPC-3 6.4)
const char kCapabilities[] = "46 02 00 03";      // GET CONFIGURATION (6.6): removable medium feature
const char kBufferCapacity[] = "5C 00";          // READ BUFFER CAPACITY (6.24)
const char kUnitReady[] = "00 00";               // TEST UNIT READY (SPC-3 6.33)
const char kStop[] = "1B 00 00 00 00";           // START STOP UNIT (6.40): stop
const char kStart[] = "1B 00 00 00 01";          //   start
const char kStopImmediate[] = "1B 01 00 00 00";  //   stop, immediate: waits for background work
const char kEject[] = "1B 00 00 00 02";          //   eject
const char kLoad[] = "1B 00 00 00 03";           //   load
const char kRezero[] = "01 00";                  // REZERO UNIT (SPC)
const char kProfiles[] = "46 02 00 00";          // GET CONFIGURATION: the profile list
const char kIncremental[] = "46 02 00 21";       //   incremental streaming writable feature
const char kPseudoOverwrite[] = "46 02 00 38";   //   BD-R pseudo-overwrite feature
const char kDiscInformation[] = "51 00";         // READ DISC INFORMATION (6.22)
const char kTrackInformation[] = "52 01";        // READ TRACK INFORMATION (6.27)
const char kFormatCapacities[] = "23 00";        // READ FORMAT CAPACITIES (6.24)
const char kRead[] = "28 00";                    // READ(10) (6.16)
const char kModeSense[] = "5A 00 05";            // MODE SENSE(10), write parameters page (7.5)
const char kModeSelect[] = "55 10";              // MODE SELECT(10)
const char kSpeeds[] = "AC 00";                  // GET PERFORMANCE (6.8): write speeds
const char kSetSpeed[] = "BB 00";                // SET CD SPEED (6.37)
const char kCalibrate[] = "54 01";               // SEND OPC INFORMATION (6.39), DoOpc
const char kReserve[] = "53 00";                 // RESERVE TRACK (6.31)
const char kWrite[] = "2A 00";                   // WRITE(10) (6.44)
const char kSync[] = "35 00";                    // SYNCHRONIZE CACHE (6.41)
const char kSyncImmediate[] = "35 02";           //
const char kCloseTrack[] = "5B 01 01";           // CLOSE TRACK/SESSION (6.3): the track
const char kCloseSession[] = "5B 01 02";         //   the session
const char kFinalizePlusR[] = "5B 01 05";        //   DVD+R: finalise
const char kFinalizeBdr[] = "5B 01 06";          //   BD-R, HD DVD-R: finalise
const char kFormat[] = "04 11";                  // FORMAT UNIT (6.5)
const char kFormatComplete[] = "04 19";          //   with a complete list (DVD-RAM)
const char kBlank[] = "A1 11";                   // BLANK, minimal, immediate (6.2)

// Steps several strategies share.
Steps Join(std::initializer_list<Steps> parts) {
  Steps all;
  for (const Steps& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// Opening the drive (its type, exclusive access), then media initialisation up to the medium's
// identification: capabilities, buffer, identity, a ready unit, spun down and up, the profile.
const Steps kOpening = {kInquiry, kLocked, kCapabilities, kBufferCapacity, kInquiry, kUnitReady, kStop, kStart};
const Steps kIdentify = {kRezero, kProfiles};
const Steps kWriteParameters = {kTrackInformation, kModeSense, kModeSelect, kTrackInformation};
const Steps kSpeedAndCalibration = {kSpeeds, kSetSpeed, kCalibrate};
const Steps kSpeed = {kSpeeds, kSetSpeed};
// Closing a sequential recording: the track, then the session or the disc.
Steps CloseSequential(const char* close) {
  return {kSync, kCloseTrack, close, kStopImmediate};
}
// The end of every recording: ejected and loaded again, exclusive access given up.
const Steps kEjectAndReload = {kEject, kLoad, kReleased};
// A blank disc written in one track and its session closed (the disc left open for another), at the
// speed set as given.
Steps SequentialSession(const Steps& speed) {
  return Join({kOpening,
               kIdentify,
               {kDiscInformation},
               kWriteParameters,
               speed,
               {kWrite},
               CloseSequential(kCloseSession),
               kEjectAndReload});
}

// A recorded volume on block 0 for the media that are not blank.
const std::string kOldDisc = std::string(64 * 2048, '\x5A');

const RecordingCase kCases[] = {
    {"CdR", "--profile CD-R", {}, "CD-R (profile 0009)", SequentialSession(kSpeedAndCalibration)},
    {"CdRwBlank", "--profile CD-RW", {}, "CD-RW (profile 000A)", SequentialSession(kSpeedAndCalibration)},
    // Not blank: blanked (and the disc started again), then identified again.
    {"CdRwErased",
     "--profile CD-RW --state complete",
     {"--erase"},
     "CD-RW (profile 000A)",
     Join({kOpening,
           kIdentify,
           {kDiscInformation},
           kSpeed,
           {kBlank, kStopImmediate, kStart},
           kIdentify,
           {kDiscInformation},
           kWriteParameters,
           kSpeedAndCalibration,
           {kWrite},
           CloseSequential(kCloseSession),
           kEjectAndReload}),
     kOldDisc},
    {"DvdR", "--profile DVD-R", {}, "DVD-R (profile 0011)", SequentialSession(kSpeedAndCalibration)},
    // Quick-formatted to restricted overwrite, identified again as 0x13 (its formatted area still
    // empty), grown before writing, written in whole packets and its session closed.
    {"DvdRwFormattedToRestrictedOverwrite",
     "--profile DVD-RW",
     {},
     "DVD-RW (profile 0014)",
     Join({kOpening,
           kIdentify,
           {kIncremental, kDiscInformation, kFormat, kUnitReady},
           kIdentify,
           {kFormatCapacities},
           kSpeedAndCalibration,
           {kFormat, kUnitReady, kWrite, kSync, kCloseSession, kStopImmediate},
           kEjectAndReload})},
    // Without the incremental feature: disc at once, the whole track reserved first.
    {"DvdRwDiscAtOnce",
     "--profile DVD-RW --missing-features 0x0021",
     {"--full-format"},
     "DVD-RW (profile 0014)",
     Join({kOpening,
           kIdentify,
           {kIncremental, kDiscInformation},
           kWriteParameters,
           kSpeedAndCalibration,
           {kReserve, kWrite, kSyncImmediate, kStopImmediate},
           kEjectAndReload})},
    {"DvdRwRestrictedOverwrite",
     "--profile DVD-RW-RO",
     {},
     "DVD-RW (profile 0013)",
     Join({kOpening, kIdentify, {kFormatCapacities, kRead}, kSpeedAndCalibration, {kWrite, kSync}, kEjectAndReload})},
    {"DvdRDualLayer",
     "--profile DVD-R-DL",
     {},
     "DVD-R Dual Layer (profile 0015)",
     SequentialSession(kSpeedAndCalibration)},
    // --no-opc: the speed is set and told, and the drive is left to calibrate itself.
    {"DvdRWithoutOpc", "--profile DVD-R", {"--no-opc"}, "DVD-R (profile 0011)", SequentialSession(kSpeed)},
    {"DvdPlusR",
     "--profile DVD+R",
     {},
     "DVD+R (profile 001B)",
     Join({kOpening,
           kIdentify,
           {kDiscInformation, kTrackInformation},
           kSpeedAndCalibration,
           {kWrite},
           CloseSequential(kFinalizePlusR),
           kEjectAndReload})},
    // Formatted before the first write, and flushed once the format's first part is done.
    {"DvdPlusRwUnformatted",
     "--profile DVD+RW",
     {},
     "DVD+RW (profile 001A)",
     Join({kOpening,
           kIdentify,
           {kFormatCapacities, kDiscInformation},
           kSpeedAndCalibration,
           {kFormat, kUnitReady, kSync, kWrite, kSync, kCloseSession, kStopImmediate},
           kEjectAndReload})},
    // Holding a volume: overwritten once --erase allows it, without formatting again.
    {"DvdPlusRwFormatted",
     "--profile DVD+RW --state complete",
     {"--erase"},
     "DVD+RW (profile 001A)",
     Join({kOpening,
           kIdentify,
           {kFormatCapacities, kDiscInformation, kRead},
           kIdentify,
           {kFormatCapacities, kDiscInformation},
           kSpeedAndCalibration,
           {kWrite, kSync, kCloseSession, kStopImmediate},
           kEjectAndReload}),
     kOldDisc},
    {"DvdRam",
     "--profile DVD-RAM",
     {},
     "DVD-RAM (profile 0012)",
     Join({kOpening,
           kIdentify,
           {kFormatCapacities},
           kSpeed,
           {kFormatComplete, kUnitReady, kWrite, kSync},
           kEjectAndReload})},
    // Blank: formatted first (at the speed set silently), then identified again.
    {"BdrUnformatted",
     "--profile BD-R",
     {},
     "BluRay-R (profile 0041)",
     Join({kOpening,
           kIdentify,
           {kPseudoOverwrite, kDiscInformation},
           kSpeed,
           {kFormatCapacities, kFormat, kUnitReady},
           kIdentify,
           {kPseudoOverwrite, kDiscInformation, kTrackInformation},
           kSpeed,
           {kWrite, kSync, kCloseTrack, kFinalizeBdr, kStopImmediate},
           kEjectAndReload})},
    // With pseudo-overwrite current the disc is not finalised.
    {"BdrPseudoOverwrite",
     "--profile BD-R-POW",
     {},
     "BluRay-R (profile 0041)",
     Join({kOpening,
           kIdentify,
           {kPseudoOverwrite, kDiscInformation},
           kSpeed,
           {kFormatCapacities, kFormat, kUnitReady},
           kIdentify,
           {kPseudoOverwrite, kDiscInformation, kTrackInformation},
           kSpeed,
           {kWrite, kSync, kCloseTrack, kStopImmediate},
           kEjectAndReload})},
    {"BdRe",
     "--profile BD-RE",
     {},
     "BluRay-RE (profile 0043)",
     Join({kOpening,
           kIdentify,
           {kFormatCapacities},
           kSpeed,
           {kFormat, kUnitReady, kSync, kWrite, kSync},
           kEjectAndReload})},
    {"HdDvdR",
     "--profile HD-DVD-R",
     {},
     "HD DVD-R (profile 0051)",
     Join({kOpening,
           kIdentify,
           {kDiscInformation, kTrackInformation},
           kSpeedAndCalibration,
           {kWrite},
           CloseSequential(kFinalizeBdr),
           kEjectAndReload})},
};

void PrintTo(const RecordingCase& c, std::ostream* out) {
  *out << c.id;
}

bool StartsWith(const std::string& line, const std::string& opening) {
  return line.rfind(opening, 0) == 0;
}

bool InProgress(const std::string& line) {
  return Contains(line, "CHECK CONDITION 2/04/");
}

// The drive's log as steps: each command by its opening bytes (two, or as many as its purpose needs),
// each event as it stands. A command repeated (a two-pass read, a run of writes, polling) is one step,
// and so is a busy drive's wait: a command answered "in progress" and the READ BUFFER CAPACITY that
// sizes the wait before it is sent again.
Steps AsSteps(const std::vector<std::string>& log) {
  Steps steps;
  bool waiting = false;
  for (const std::string& line : log) {
    const bool command = line.size() > 2 && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                         std::isxdigit(static_cast<unsigned char>(line[1])) && line[2] == ' ';
    if (command && waiting && StartsWith(line, kBufferCapacity)) {
      waiting = false;
      continue;
    }
    waiting = command && InProgress(line);
    std::string step = line;
    if (command) {
      const std::string opcode = line.substr(0, 2);
      const size_t bytes = opcode == "46" ? 4 : opcode == "1B" ? 5 : opcode == "5B" || opcode == "5A" ? 3 : 2;
      step = line.substr(0, bytes * 3 - 1);
    }
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  }
  return steps;
}

std::string Listed(const Steps& steps) {
  std::string text;
  for (const std::string& step : steps) text += "\n  " + step;
  return text;
}

// Each medium in a lenient drive and in a strict one, which is as hard as real drives are: a power-on
// unit attention, no SEND OPC INFORMATION, SET CD SPEED for CD media only, an adapter that wants
// buffers aligned to 512 bytes (usb-storage). The command sequence is the same: refused optional
// commands and a command sent again after a unit attention are one step each.
class DriveRecordingTest : public testing::TestWithParam<std::tuple<RecordingCase, bool>> {};

TEST_P(DriveRecordingTest, RecordedAndReadBack) {
  const auto& [c, strict] = GetParam();
  DriveMachine machine;
  ASSERT_TRUE(machine.created());
  const std::string drive = std::string(c.drive) + (strict ? " --strict --alignment-mask 511" : "");
  const RunResult added = machine.AddDrive('E', drive, "", c.content);
  ASSERT_EQ(0, added.status) << added.output;

  Tree tree{"DISC", {"docs", "docs/deep"}, {}};
  tree.Add("docs/readme.txt", "recorded onto a disc\n");
  tree.Add("docs/deep/data.bin", Pattern(200000, 7));
  tree.Add("empty.txt", "");
  tree.Add("big.bin", Pattern((1 << 20) + 5, 8));
  tree.WriteTo(machine.Scratch("tree"));

  std::vector<std::string> arguments = {"-q", "-l", tree.label, "--drive", "E:"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back(machine.Scratch("tree"));
  const RunResult recorded = machine.Run(UDFIMAGE, arguments);
  ASSERT_EQ(0, recorded.status) << recorded.output;
  EXPECT_NE(std::string::npos, recorded.output.find("medium: " + std::string(c.medium))) << recorded.output;

  const Steps steps = AsSteps(machine.Commands('E'));
  EXPECT_EQ(c.steps, steps) << "expected:" << Listed(c.steps) << "\nreceived:" << Listed(steps);

  const std::string image = machine.Scratch("disc.img");
  const RunResult exported = machine.Export('E', image);
  ASSERT_EQ(0, exported.status) << exported.output;
  Readers check;
  check.CheckUdfinfo(image, tree);
  check.CheckUdfread(image, tree, check.temp / "udfread");
  check.CheckSevenZip(image, tree, check.temp / "7zip");
}

INSTANTIATE_TEST_SUITE_P(Media, DriveRecordingTest, testing::Combine(testing::ValuesIn(kCases), testing::Bool()),
                         [](const testing::TestParamInfo<DriveRecordingTest::ParamType>& info) {
                           return std::string(std::get<0>(info.param).id) +
                                  (std::get<1>(info.param) ? "_Strict" : "_Lenient");
                         });

// udfimage refuses a drive or medium that cannot take the image before it writes anything (exit 2),
// and abandons a recording that fails (exit 1); either way the error is told once, in words.
struct RefusalCase {
  const char* id;
  const char* drive;  // winhost drive add arguments
  const char* faults;
  std::vector<std::string> options;
  int status;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.id;
}

const RefusalCase kRefusals[] = {
    {"NoMedium", "--profile none", "", {}, 2, "there is no medium in the drive; nothing written"},
    {"ReadOnlyMedium", "--profile CD-ROM --state complete", "", {}, 2, "the medium is not writable; nothing written"},
    {"NotBlankWithoutErase",
     "--profile CD-RW --state complete",
     "",
     {},
     2,
     "the medium is not blank (a rewritable one is erased or overwritten with --erase); nothing written"},
    {"WriteOnceNotBlankEvenWithErase",
     "--profile DVD+R --state appendable",
     "",
     {"--erase"},
     2,
     "the medium is not blank"},
    {"TooSmall",
     "--profile CD-R",
     "READ_TRACK_INFORMATION * patch 16=0,17=0,18=0,19=10\n",
     {},
     2,
     "the medium is too small: the image needs"},
    {"WriteError",
     "--profile DVD+R",
     "WRITE(10) 3 sense 3/0C/00\n",
     {},
     1,
     "the drive failed command 2A with sense 3/0C/00; the recording was abandoned"},
    // A drive that cannot use the disc: its own sense, at once.
    {"IncompatibleMedium",
     "--profile DVD-R --strict --not-ready 30/00",
     "",
     {},
     1,
     "the drive failed command 00 with sense 2/30/00; the recording was abandoned"},
    {"AnotherDiscWhileWriting",
     "--profile DVD+R",
     "WRITE(10) 3 another-medium\n",
     {},
     1,
     "the medium was changed: the drive failed command 2A with sense 6/28/00; the recording was abandoned"},
    {"MediumRemovedWhileWriting",
     "--profile CD-R",
     "WRITE(10) 3+ sense 2/3A/00\n",
     {},
     1,
     "the drive failed command 2A with sense 2/3A/00; the recording was abandoned"},
};

class DriveRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(DriveRefusalTest, ToldOnce) {
  const RefusalCase& c = GetParam();
  DriveMachine machine;
  ASSERT_TRUE(machine.created());
  const RunResult added = machine.AddDrive('E', c.drive, c.faults, Contains(c.drive, "--state") ? kOldDisc : "");
  ASSERT_EQ(0, added.status) << added.output;
  WriteBytes(machine.Scratch("tree/file.bin"), Pattern(300000, 3));
  std::vector<std::string> arguments = {"-q", "--drive", "E:"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back(machine.Scratch("tree"));
  const RunResult recorded = machine.Run(UDFIMAGE, arguments);
  EXPECT_EQ(c.status, recorded.status) << recorded.output;
  const size_t at = recorded.output.find(c.message);
  ASSERT_NE(std::string::npos, at) << recorded.output;
  EXPECT_EQ(std::string::npos, recorded.output.find("udfimage:", at + 1)) << recorded.output;
  // A refusal comes before any data.
  if (c.status == 2) {
    for (const std::string& line : machine.Commands('E')) EXPECT_FALSE(StartsWith(line, kWrite)) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.id); });

}  // namespace
