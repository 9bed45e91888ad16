// Every medium the recorder takes, end to end: a tree recorded by udfimage --drive onto an emulated
// recorder, the medium exported with winhost drive export and read back by udfinfo, libudfread and
// 7-Zip, and the commands the drive received checked against the order the recording strategies
// prescribe for that medium.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive_machine.h"
#include "image_readers.h"

namespace {

using readers::Pattern;
using readers::Readers;
using readers::Tree;

struct RecordingCase {
  const char* id;
  const char* drive;                  // winhost drive add arguments
  std::vector<std::string> options;   // udfimage options
  const char* medium;                 // udfimage's medium line
  std::vector<std::string> commands;  // CDB openings, in the order the drive must have received them
  std::vector<std::string> notSent;   // CDB openings the drive must not have received
  std::string content;                // what the medium holds before (empty: blank)
};

// The CDB openings the sequences are made of (MMC-5 clause at each).
const char kRezero[] = "01 00";            // REZERO UNIT (SPC)
const char kProfiles[] = "46 02 00 00";    // GET CONFIGURATION from feature 0 (6.6)
const char kModeSelect[] = "55 10";        // write parameters page (7.5)
const char kSetSpeed[] = "BB ";            // SET CD SPEED (6.37)
const char kSendOpc[] = "54 ";             // SEND OPC INFORMATION (6.39)
const char kReserve[] = "53 00";           // RESERVE TRACK (6.31)
const char kWrite[] = "2A 00";             // WRITE(10) (6.44)
const char kSync[] = "35 00";              // SYNCHRONIZE CACHE (6.41)
const char kSyncImmediate[] = "35 02";     //
const char kCloseTrack[] = "5B 01 01";     // CLOSE TRACK/SESSION (6.3): the track
const char kCloseSession[] = "5B 01 02";   //   the session
const char kFinalizePlusR[] = "5B 01 05";  //   DVD+R: finalise
const char kFinalizeBdr[] = "5B 01 06";    //   BD-R, HD DVD-R: finalise
const char kFormat[] = "04 11";            // FORMAT UNIT (6.5)
const char kFormatComplete[] = "04 19";    //   with a complete list (DVD-RAM)
const char kBlank[] = "A1 11";             // BLANK, minimal, immediate (6.2)
const char kEject[] = "1B 00 00 00 02";    // START STOP UNIT (6.40): eject
const char kLoad[] = "1B 00 00 00 03";     //   load

// A recorded volume on block 0 for the media that are not blank.
const std::string kOldDisc = std::string(64 * 2048, '\x5A');

const RecordingCase kCases[] = {
    {"CdR",
     "--profile CD-R",
     {},
     "CD-R (profile 0009)",
     {kModeSelect, kSetSpeed, kSendOpc, kWrite, kSync, kCloseTrack, kCloseSession, kEject, kLoad},
     {kReserve}},
    {"CdRwBlank",
     "--profile CD-RW",
     {},
     "CD-RW (profile 000A)",
     {kModeSelect, kWrite, kSync, kCloseTrack, kCloseSession},
     {kBlank}},
    {"CdRwErased",
     "--profile CD-RW --state complete",
     {"--erase"},
     "CD-RW (profile 000A)",
     {kBlank, kModeSelect, kWrite, kSync, kCloseTrack, kCloseSession},
     {},
     kOldDisc},
    {"DvdR",
     "--profile DVD-R",
     {},
     "DVD-R (profile 0011)",
     {kModeSelect, kSetSpeed, kWrite, kSync, kCloseTrack, kCloseSession},
     {kReserve}},
    // Quick-formatted to restricted overwrite, identified again (REZERO, GET CONFIGURATION) as 0x13,
    // then written in whole packets.
    {"DvdRwFormattedToRestrictedOverwrite",
     "--profile DVD-RW",
     {},
     "DVD-RW (profile 0014)",
     {kFormat, kRezero, kProfiles, kSetSpeed, kWrite, kSync},
     {kModeSelect}},
    {"DvdRwDiscAtOnce",
     "--profile DVD-RW --missing-features 0x0021",
     {"--full-format"},
     "DVD-RW (profile 0014)",
     {kModeSelect, kSetSpeed, kReserve, kWrite, kSyncImmediate},
     {kFormat, kCloseTrack}},
    {"DvdRwRestrictedOverwrite",
     "--profile DVD-RW-RO",
     {},
     "DVD-RW (profile 0013)",
     {kSetSpeed, kWrite, kSync},
     {kModeSelect, kBlank}},
    {"DvdPlusR",
     "--profile DVD+R",
     {},
     "DVD+R (profile 001B)",
     {kSetSpeed, kWrite, kSync, kCloseTrack, kFinalizePlusR},
     {kModeSelect}},
    {"DvdPlusRwUnformatted",
     "--profile DVD+RW",
     {},
     "DVD+RW (profile 001A)",
     {kSetSpeed, kFormat, kSync, kWrite, kSync, kCloseSession},
     {kModeSelect}},
    {"DvdPlusRwFormatted",
     "--profile DVD+RW --state complete",
     {"--erase"},
     "DVD+RW (profile 001A)",
     {kSetSpeed, kWrite, kSync, kCloseSession},
     {kFormat},
     kOldDisc},
    {"DvdRam", "--profile DVD-RAM", {}, "DVD-RAM (profile 0012)", {kSetSpeed, kWrite, kSync}, {kModeSelect}},
    {"BdrUnformatted",
     "--profile BD-R",
     {},
     "BluRay-R (profile 0041)",
     {kFormat, kSetSpeed, kWrite, kSync, kCloseTrack, kFinalizeBdr},
     {kModeSelect}},
    {"BdrPseudoOverwrite",
     "--profile BD-R-POW",
     {},
     "BluRay-R (profile 0041)",
     {kSetSpeed, kWrite, kSync, kCloseTrack},
     {kModeSelect}},
    {"BdRe", "--profile BD-RE", {}, "BluRay-RE (profile 0043)", {kSetSpeed, kWrite, kSync}, {kModeSelect}},
    {"HdDvdR",
     "--profile HD-DVD-R",
     {},
     "HD DVD-R (profile 0051)",
     {kSetSpeed, kWrite, kSync, kCloseTrack, kFinalizeBdr},
     {kModeSelect}},
};

void PrintTo(const RecordingCase& c, std::ostream* out) {
  *out << c.id;
}

bool StartsWith(const std::string& line, const std::string& opening) {
  return line.rfind(opening, 0) == 0;
}

class DriveRecordingTest : public testing::TestWithParam<RecordingCase> {};

TEST_P(DriveRecordingTest, RecordedAndReadBack) {
  const RecordingCase& c = GetParam();
  DriveMachine machine;
  ASSERT_TRUE(machine.created());
  const RunResult added = machine.AddDrive('E', c.drive, "", c.content);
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

  const std::vector<std::string> commands = machine.Commands('E');
  EXPECT_TRUE(InOrder(commands, c.commands, true));
  for (const std::string& line : commands)
    for (const std::string& opening : c.notSent) EXPECT_FALSE(StartsWith(line, opening)) << line;

  const std::string image = machine.Scratch("disc.img");
  const RunResult exported = machine.Export('E', image);
  ASSERT_EQ(0, exported.status) << exported.output;
  Readers check;
  check.CheckUdfinfo(image, tree);
  check.CheckUdfread(image, tree, check.temp / "udfread");
  check.CheckSevenZip(image, tree, check.temp / "7zip");
}

INSTANTIATE_TEST_SUITE_P(Media, DriveRecordingTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RecordingCase>& info) { return std::string(info.param.id); });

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
  if (c.status == 2)
    for (const std::string& line : machine.Commands('E')) EXPECT_FALSE(StartsWith(line, kWrite)) << line;
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.id); });

}  // namespace
