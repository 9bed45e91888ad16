// The recorder's edge cases and faults against the machine's emulated recorders: media refused
// whatever the options, odd answers (no profile, an unknown one, no write speeds), staged and direct
// writes, skips, a busy drive, an eject the drive refuses; and faults in the middle of a recording,
// each reported once and abandoned without a hang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive_machine.h"

namespace {

// Block 16 of a rewritable disc holding an ISO 9660 primary volume descriptor of `size` blocks.
std::string IsoDescriptorDisc(uint8_t size) {
  std::string disc(20 * 2048, '\0');
  disc.replace(16 * 2048, 7,
               "\x01"
               "CD001"
               "\x01");
  disc[16 * 2048 + 80] = static_cast<char>(size);
  return disc;
}

struct EdgeCase {
  const char* id;
  const char* drive;  // winhost drive add arguments
  std::string content;
  const char* faults;
  std::vector<std::string> probe;     // drive_probe's verb and arguments after the path
  std::vector<std::string> output;    // drive_probe's lines, in order
  std::vector<std::string> commands;  // what the drive received, in order
  std::vector<std::string> notSent;   // what the drive must not have received
  int reports;                        // error reports expected in all
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
  *out << c.id;
}

const char kWrite[] = "2A 00";

const EdgeCase kCases[] = {
    {"DvdPlusRWithDataRefusedEvenWithErase",
     "--profile DVD+R --state appendable",
     std::string(65536, '\x5A'),
     "",
     {"prepare", "0x6F"},
     {"notify 2 001b DVD+R", "report 7 0", "RecorderPrepareMedia = -23"},
     {},
     {"A1 ", kWrite},
     1},
    {"FormattedDvdPlusRwWithEmptyIsoDescriptorIsBlank",
     "--profile DVD+RW --state complete",
     IsoDescriptorDisc(0),
     "",
     {"prepare", "0x6E"},
     {"notify 5 2295104", "RecorderPrepareMedia = 0"},
     {"28 00 00 00 00 10 00 00 01 00"},
     {"04 "},
     0},
    {"FormattedDvdPlusRwWithAVolumeIsNotBlank",
     "--profile DVD+RW --state complete",
     IsoDescriptorDisc(5),
     "",
     {"prepare", "0x6E"},
     {"report 7 0", "RecorderPrepareMedia = -23"},
     {"28 00 00 00 00 10 00 00 01 00"},
     {kWrite},
     1},
    {"EmptyProfileList",
     "--profile CD-R",
     "",
     "GET_CONFIGURATION 2+ patch 3=4\n",
     {"prepare"},
     {"report 5 0", "RecorderPrepareMedia = -23"},
     {},
     {"51 "},
     1},
    {"UnknownProfile",
     "--profile CD-R",
     "",
     "GET_CONFIGURATION 2+ patch 12=0,13=0x18,14=1\n",
     {"prepare"},
     {"notify 2 0018 Unknown Media", "report 5 24", "RecorderPrepareMedia = -23"},
     {},
     {"51 "},
     1},
    {"NoWriteSpeedsTheDriveCalibrates",
     "--profile CD-R --speeds none",
     "",
     "",
     {"prepare"},
     {"notify 7 0", "RecorderPrepareMedia = 0"},
     {"AC 00", "54 01 00 00 00 00 00 00 00 00"},
     {"BB "},
     0},
    // Three blocks wait in the staging buffer until it is full or the recording is finished.
    {"StagedUntilFinish",
     "--profile DVD+RW --state complete",
     IsoDescriptorDisc(0),
     "",
     {"record", "0x6E", "write:6144", "finish"},
     {"RecorderWrite 6144 = 0", "RecorderFinish = 0"},
     {"2A 00 00 00 00 00 00 00 10 00", "35 00", "5B 01 02"},
     {"2A 00 00 00 00 00 00 00 03 00"},
     0},
    {"AlignedUnitsWrittenDirectly",
     "--profile DVD+RW --state complete --max-transfer 65536",
     IsoDescriptorDisc(0),
     "",
     {"record", "0x6E", "write:65536", "abandon"},
     {"RecorderWrite 65536 = 0"},
     {"2A 00 00 00 00 00 00 00 20 00  GOOD"},
     {},
     0},
    {"SkipOnCdRAccountsNothing",
     "--profile CD-R",
     "",
     "",
     {"record", "0x6E", "write:4096", "skip:1048576", "abandon"},
     {"RecorderSkip = 0 accounted 0, next writable 2"},
     {},
     {},
     0},
    {"SkipOnFormattedDvdPlusRw",
     "--profile DVD+RW --state complete",
     IsoDescriptorDisc(0),
     "",
     {"record", "0x6E", "skip:1048576", "skip:5000", "finish"},
     {"RecorderSkip = 0 accounted 1048576, next writable 512", "RecorderSkip = 0 accounted 5000, next writable 512",
      "RecorderFinish = 0"},
     {"2A 00 00 00 02 00 00 00 10 00"},
     {"2A 00 00 00 00 00"},
     0},
    {"WriteWhileTheDriveIsBusy",
     "--profile CD-R",
     "",
     "WRITE(10) 2-4 sense 2/04/08\n",
     {"record", "0x6E", "write:65536", "write:65536", "finish"},
     {"RecorderWrite 65536 = 0", "RecorderFinish = 0"},
     {"2A 00 00 00 00 20 00 00 20 00  CHECK CONDITION 2/04/08", "5C 00",
      "2A 00 00 00 00 20 00 00 20 00  CHECK CONDITION 2/04/08", "5C 00",
      "2A 00 00 00 00 20 00 00 20 00  CHECK CONDITION 2/04/08", "5C 00", "2A 00 00 00 00 20 00 00 20 00  GOOD"},
     {},
     0},
    {"EjectRefusedWhileRemovalIsPrevented",
     "--profile CD-R",
     "",
     "removal prevented\n",
     {"record", "0x6E", "write:65536", "finish"},
     {"RecorderFinish = 0"},
     {"1B 00 00 00 02 00  CHECK CONDITION 5/53/02"},
     {"1B 00 00 00 03"},
     0},
    // What real drives do that a lenient emulation does not. An adapter behind usb-storage wants
    // buffers aligned to 512 bytes, one on virtio-scsi to 4: the answers and a write from an address
    // off that alignment still go through.
    {"AdapterAlignedTo512",
     "--profile CD-R --alignment-mask 511",
     "",
     "",
     {"record", "0x6E", "write:65536@100", "finish"},
     {"RecorderPrepareMedia = 0", "RecorderWrite 65536 = 0", "RecorderFinish = 0"},
     {"12 00 00 00 60 00  GOOD", "2A 00 00 00 00 00 00 00 20 00  GOOD"},
     {},
     0},
    {"AdapterAlignedTo4",
     "--profile DVD+RW --alignment-mask 3",
     "",
     "",
     {"record", "0x6E", "write:65536@2", "finish"},
     {"RecorderPrepareMedia = 0", "RecorderWrite 65536 = 0", "RecorderFinish = 0"},
     {"12 00 00 00 60 00  GOOD", "2A 00 00 00 00 00 00 00 10 00  GOOD"},
     {},
     0},
    // A unit attention is told once, to the next command, which is sent again: at power-on, after a
    // reset in the middle of the writing, and for a medium change, after which the medium is
    // identified again.
    {"UnitAttentionAtPowerOn",
     "--profile DVD+R",
     "",
     "TEST_UNIT_READY 1 sense 6/29/00\n",
     {"prepare"},
     {"RecorderPrepareMedia = 0"},
     {"00 00 00 00 00 00  CHECK CONDITION 6/29/00", "00 00 00 00 00 00  GOOD"},
     {},
     0},
    {"MediumChangedBeforeWriting",
     "--profile DVD-R",
     "",
     "READ_DISC_INFORMATION 1 sense 6/28/00\n",
     {"prepare"},
     {"RecorderPrepareMedia = 0"},
     {"51 00 00 00 00 00 00 00 10 00  CHECK CONDITION 6/28/00", "51 00", "01 00", "46 02 00 00", "51 00", "55 10"},
     {},
     0},
    {"ResetWhileWriting",
     "--profile CD-R",
     "",
     "WRITE(10) 3 sense 6/29/00\n",
     {"record", "0x6E", "write:65536", "write:65536", "write:65536", "finish"},
     {"RecorderWrite 65536 = 0", "RecorderWrite 65536 = 0", "RecorderWrite 65536 = 0", "RecorderFinish = 0"},
     {"2A 00 00 00 00 40 00 00 20 00  CHECK CONDITION 6/29/00", "2A 00 00 00 00 40 00 00 20 00  GOOD", "5B 01 02"},
     {},
     0},
    // A medium change told in the middle of writing: the write is sent again only once the disc is
    // known to be the same (its profile, and the last block written read back); onto another disc
    // nothing more is written.
    {"MediumChangeWhileWritingSameDisc",
     "--profile CD-R",
     "",
     "WRITE(10) 3 sense 6/28/00\n",
     {"record", "0x6E", "write:65536", "write:65536", "write:65536", "finish"},
     {"RecorderWrite 65536 = 0", "RecorderWrite 65536 = 0", "RecorderWrite 65536 = 0", "RecorderFinish = 0"},
     {"2A 00 00 00 00 40 00 00 20 00  CHECK CONDITION 6/28/00", "46 02 00 00", "28 00 00 00 00 3F 00 00 01 00  GOOD",
      "2A 00 00 00 00 40 00 00 20 00  GOOD", "5B 01 02"},
     {},
     0},
    {"AnotherDiscWhileWriting",
     "--profile CD-R",
     "",
     "WRITE(10) 3 another-medium\n",
     {"record", "0x6E", "write:65536", "write:65536", "write:65536", "abandon"},
     {"RecorderWrite 65536 = 0", "RecorderWrite 65536 = 0", "report 10 2a 6/28/00", "RecorderWrite 65536 = -23",
      "RecorderAbandon = 0"},
     {"2A 00 00 00 00 40 00 00 20 00  CHECK CONDITION 6/28/00", "46 02 00 00", "28 00 00 00 00 3F 00 00 01 00  CHECK"},
     {"2A 00 00 00 00 40 00 00 20 00  GOOD", "5B "},
     1},
    // A drive without SEND OPC INFORMATION, which sets DVD speeds otherwise than by SET CD SPEED: it
    // calibrates by itself, and the recording goes on.
    {"OptionalCommandsRefused",
     "--profile DVD+R --strict",
     "",
     "",
     {"record", "0x6E", "write:65536", "finish"},
     {"notify 7 0", "RecorderPrepareMedia = 0", "RecorderWrite 65536 = 0", "RecorderFinish = 0"},
     {"BB 00 FF FF", "54 01 00 00 00 00 00 00 00 00  CHECK CONDITION 5/20/00", "5B 01 05"},
     {},
     0},
    // A DVD-RW blanked minimally can be written at once only: identified again after the blank,
    // it is recorded disc at once.
    {"DvdRwMinimallyBlankedIsWrittenAtOnce",
     "--profile DVD-RW --state complete --strict",
     std::string(65536, '\x5A'),
     "",
     {"prepare", "0x4F"},
     {"notify 15 0", "RecorderPrepareMedia = 0"},
     {"A1 11", "46 02 00 21", "53 00"},
     {},
     0},
    // Disc at once without an expected size reserves all the free space (here 256 blocks) and fills
    // what the recording leaves of it with zeros, as a drive closes only a whole track.
    {"DiscAtOnceWithoutExpectedSize",
     "--profile DVD-RW --missing-features 0x0021",
     "",
     "READ_TRACK_INFORMATION * patch 16=0,17=0,18=1,19=0\n",
     {"record", "0x4E", "unsized", "write:65536", "finish"},
     {"notify 15 0", "RecorderWrite 65536 = 0", "RecorderFinish = 0"},
     {"53 00 00 00 00 00 00 01 00 00  GOOD", "2A 00 00 00 00 E0 00 00 20 00  GOOD", "35 02"},
     {},
     0},
    // Profile 0017h is DVD-RW dual layer, recorded sequentially.
    {"DvdRwDualLayerProfile",
     "--profile DVD-R",
     "",
     "GET_CONFIGURATION 2+ patch 12=0,13=0x17,14=1\n",
     {"prepare"},
     {"notify 2 0017 DVD-RW Dual Layer", "RecorderPrepareMedia = 0"},
     {},
     {},
     0},
    // A drive that answers GET CONFIGURATION of a feature it lacks with the next one it has: that
    // answer does not make the feature asked for current (here incremental streaming: disc at once).
    {"FeatureAnswerForAnotherFeature",
     "--profile DVD-RW",
     "",
     "GET_CONFIGURATION 4 patch 9=0x22\n",
     {"prepare", "0x4E"},
     {"notify 15 0", "RecorderPrepareMedia = 0"},
     {"46 02 00 21", "53 00"},
     {},
     0},
    // NOT READY for a cause that does not pass (here an incompatible medium) is no operation in
    // progress: the format's wait ends at once, reporting the drive's own sense.
    {"NotReadyThatDoesNotPass",
     "--profile DVD+RW",
     "",
     "TEST_UNIT_READY 2+ sense 2/30/00\n",
     {"record", "0x6E", "abandon"},
     {"notify 16 0", "report 10 00 2/30/00", "RecorderPrepareMedia = -23", "RecorderAbandon = 0"},
     {"00 00 00 00 00 00  CHECK CONDITION 2/30/00", "1B 01 00 00 02 00"},
     {kWrite},
     1},
    // A drive that cannot use the disc in it says so from the start: an incompatible medium, one
    // that waits for a hand. Nothing is waited for; the drive's own sense is told.
    {"IncompatibleMedium",
     "--profile DVD+R --strict --not-ready 30/00",
     "",
     "",
     {"record", "0x6E", "abandon"},
     {"report 10 00 2/30/00", "RecorderPrepareMedia = -23", "RecorderAbandon = 0"},
     {"00 00 00 00 00 00  CHECK CONDITION 2/30/00"},
     {kWrite},
     1},
    {"ManualInterventionRequired",
     "--profile CD-R --not-ready 04/03",
     "",
     "",
     {"record", "0x6E", "abandon"},
     {"report 10 00 2/04/03", "RecorderPrepareMedia = -23", "RecorderAbandon = 0"},
     {"00 00 00 00 00 00  CHECK CONDITION 2/04/03"},
     {kWrite},
     1},
    // The three choices where the behaviour was open (docs/tamberlin.md).
    {"SpeedAbove65535AsksForTheFastest",
     "--profile BD-RE --speeds 16,8",
     "",
     "",
     {"prepare"},
     {"notify 6 70234", "RecorderPrepareMedia = 0"},
     {"BB 00 FF FF FF FF"},
     {},
     0},
    {"UnformattedHdDvdRamTakesTheFormatOffered",
     "--profile HD-DVD-RAM",
     "",
     "",
     {"prepare"},
     {"notify 16 0", "RecorderPrepareMedia = 0"},
     {"23 00", "04 19"},
     {},
     0},
    {"AdapterBelowTheStagingUnit",
     "--profile BD-RE --max-transfer 32768",
     "",
     "",
     {"record", "0x6E", "write:65536", "finish"},
     {"RecorderWrite 65536 = 0", "RecorderFinish = 0"},
     {"2A 00 00 00 00 00 00 00 10 00  GOOD", "2A 00 00 00 00 10 00 00 10 00  GOOD"},
     {"2A 00 00 00 00 00 00 00 20 00"},
     0},
    {"MediumRemovedWhileWriting",
     "--profile CD-R",
     "",
     "WRITE(10) 3+ sense 2/3A/00\n",
     {"record", "0x6E", "write:65536", "write:65536", "write:65536", "abandon"},
     {"RecorderWrite 65536 = 0", "RecorderWrite 65536 = 0", "report 10 2a 2/3a/00", "RecorderWrite 65536 = -23",
      "RecorderAbandon = 0"},
     {"2A 00 00 00 00 40 00 00 20 00  CHECK CONDITION 2/3A"},
     {"5B "},
     1},
    {"WriteError",
     "--profile DVD-R",
     "",
     "WRITE(10) 2 sense 3/0C/00\n",
     {"record", "0x6E", "write:65536", "write:65536", "abandon"},
     {"RecorderWrite 65536 = 0", "report 10 2a 3/0c/00", "RecorderWrite 65536 = -23", "RecorderAbandon = 0"},
     {"2A 00 00 00 00 20 00 00 20 00  CHECK CONDITION 3/0C/00", "1B 01 00 00 02 00"},
     {"5B "},
     1},
    // Formatting starts and the drive never becomes ready: the wait gives up after an hour of the
    // drive's time (seconds of the test's), whether the drive's sense tells it is becoming ready or
    // (as some drives report progress) says NO SENSE.
    {"NeverReadyAfterFormat",
     "--profile DVD+RW",
     "",
     "TEST_UNIT_READY * sense 2/04/01\nREQUEST_SENSE * patch 2=0x02,12=0x04,13=0x01\n",
     {"record", "0x6E", "abandon"},
     {"notify 16 0", "report 10 00 2/04/01", "RecorderPrepareMedia = -23", "RecorderAbandon = 0"},
     {"00 00 00 00 00 00  CHECK CONDITION 2/04/01", "1B 01 00 00 02 00"},
     {kWrite},
     1},
    {"NeverReadyWithNoSense",
     "--profile DVD+RW",
     "",
     "TEST_UNIT_READY * sense 0/00/00 progress 256\n",
     {"record", "0x6E", "abandon"},
     {"notify 16 0", "report 10 00 0/00/00", "RecorderPrepareMedia = -23", "RecorderAbandon = 0"},
     {"00 00 00 00 00 00  CHECK CONDITION 0/00/00", "1B 01 00 00 02 00"},
     {kWrite},
     1},
};

class DriveEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(DriveEdgeTest, Case) {
  const EdgeCase& c = GetParam();
  DriveMachine machine;
  ASSERT_TRUE(machine.created());
  const RunResult added = machine.AddDrive('E', c.drive, c.faults, c.content);
  ASSERT_EQ(0, added.status) << added.output;
  std::vector<std::string> arguments = c.probe;
  arguments.insert(arguments.begin() + 1, "\\\\.\\E:");
  const RunResult probe = machine.Run(DRIVE_PROBE, arguments);
  ASSERT_EQ(0, probe.status) << probe.output;
  const std::vector<std::string> lines = Lines(probe.output);
  EXPECT_TRUE(InOrder(lines, c.output));
  int reports = 0;
  for (const std::string& line : lines) reports += line.rfind("report ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(c.reports, reports) << probe.output;
  const std::vector<std::string> commands = machine.Commands('E');
  EXPECT_TRUE(InOrder(commands, c.commands));
  // NOT READY for a cause that does not pass on its own is not waited for: the drive is not asked
  // again and again.
  int lasting = 0;
  for (const std::string& line : commands) {
    const size_t at = line.find("CHECK CONDITION 2/");
    if (at == std::string::npos) continue;
    const std::string cause = line.substr(at + 18, 5);
    lasting += cause != "04/01" && cause != "04/04" && cause != "04/07" && cause != "04/08" ? 1 : 0;
  }
  EXPECT_LE(lasting, 2) << "a NOT READY that does not pass was polled";
  for (const std::string& line : commands)
    for (const std::string& absent : c.notSent) EXPECT_NE(0u, line.rfind(absent, 0)) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveEdgeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.id); });

}  // namespace
