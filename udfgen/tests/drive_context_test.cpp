// The drive branch of a generator context, against the machine's emulated recorders: creation with its
// messages and codes, what the context keeps of the drive's notifications, and destruction that
// finishes or abandons the recording.
#include <gtest/gtest.h>

#include <string>

#include "drive_machine.h"
#include "image_readers.h"

namespace {

struct ContextCase {
  const char* id;  // the case's test name
  const char* name;
  const char* drive;  // winhost drive add arguments; null for a letter with no drive
  const char* faults;
  bool abandon;
  const char* output;  // everything drive_probe prints, stderr included
};

const ContextCase kCases[] = {
    {"NoDrive", "a path with no drive: -2 and no message (the open was reported through the error callback)", nullptr,
     "", false, "KyUdfContextCreate = -2\n"},
    {"BlankCdR", "a blank CD-R: the drive's name and the medium's size in MiB; an empty volume recorded and closed",
     "--profile CD-R", "", false,
     "KyUdfContextCreate = 0\n"
     "writer \"WINHOST BD-RE BDR-E12 1.00\", media size 702 MiB\n"
     "KyUdfGeneratorFlushEx = 0\n"
     "KyUdfContextDestroy = 0\n"},
    {"MediaInitFailsWithItsCode",
     "media preparation fails with a code of its own: printed, returned with a complete context, abandoned with 0",
     "--profile CD-R", "TEST_UNIT_READY 1 error 31\n", true,
     "CD/DVD media init error -31\n"
     "KyUdfContextCreate = -31\n"
     "writer \"WINHOST BD-RE BDR-E12 1.00\", media size 0 MiB\n"
     "KyUdfContextDestroy = 0\n"},
    {"MediaInitFailsReported",
     "media preparation fails with -23: not printed; destroyed without abandon, the close fails with -23, not "
     "printed either",
     "--profile CD-R", "READ_DISC_INFORMATION * sense 3/31/00\n", false,
     "KyUdfContextCreate = -23\n"
     "writer \"WINHOST BD-RE BDR-E12 1.00\", media size 0 MiB\n"
     "KyUdfContextDestroy = -23\n"},
};

void PrintTo(const ContextCase& c, std::ostream* out) {
  *out << c.id;
}

class DriveContextTest : public testing::TestWithParam<ContextCase> {};

TEST_P(DriveContextTest, Case) {
  const ContextCase& c = GetParam();
  DriveMachine machine;
  ASSERT_TRUE(machine.created());
  if (c.drive != nullptr) {
    const RunResult added = machine.AddDrive('E', c.drive, c.faults);
    ASSERT_EQ(0, added.status) << added.output;
  }
  std::vector<std::string> arguments = {"context", "\\\\.\\E:"};
  if (c.abandon) arguments.push_back("abandon");
  const RunResult probe = machine.Run(DRIVE_PROBE, arguments);
  ASSERT_EQ(0, probe.status) << probe.output;
  EXPECT_EQ(c.output, probe.output);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveContextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.id); });

// The chunks the context hands to the recorder are as long as the adapter carries: an empty volume (about
// 1 MiB) goes onto a CD-R in WRITE commands of 32 blocks when the adapter takes 64 KiB, of 64 when it
// takes 128 KiB.
TEST(DriveContextChunks, WritesAreAsLongAsTheAdapterCarries) {
  for (const uint32_t transfer : {65536u, 131072u}) {
    DriveMachine machine;
    ASSERT_TRUE(machine.created());
    const RunResult added = machine.AddDrive('E', "--profile CD-R --max-transfer " + std::to_string(transfer));
    ASSERT_EQ(0, added.status) << added.output;
    const RunResult probe = machine.Run(DRIVE_PROBE, {"context", "\\\\.\\E:"});
    ASSERT_EQ(0, probe.status) << probe.output;
    uint32_t longest = 0;
    for (const std::string& line : machine.Commands('E')) {
      if (line.rfind("2A ", 0) != 0) continue;
      const uint32_t blocks = std::stoul(line.substr(21, 2) + line.substr(24, 2), nullptr, 16);
      longest = std::max(longest, blocks);
    }
    EXPECT_EQ(transfer / 2048, longest) << transfer;
  }
}

// A volume recorded without an enforced size onto a disc that is written anywhere ends before the
// disc's recorded area does (that ends on a whole staging unit): its anchor in sector 256 is written
// once the volume is complete, so that readers that start there (7-Zip, the Linux kernel) find it.
TEST(DriveContextAnchor, RewritableDiscsGetTheFirstAnchor) {
  for (const char* medium : {"DVD+RW", "DVD-RAM", "BD-RE", "DVD-RW-RO"}) {
    SCOPED_TRACE(medium);
    DriveMachine machine;
    ASSERT_TRUE(machine.created());
    const RunResult added = machine.AddDrive('E', std::string("--profile ") + medium);
    ASSERT_EQ(0, added.status) << added.output;
    const RunResult probe = machine.Run(DRIVE_PROBE, {"context", "\\\\.\\E:"});
    ASSERT_EQ(0, probe.status) << probe.output;
    EXPECT_TRUE(Contains(probe.output, "KyUdfContextDestroy = 0")) << probe.output;
    const std::string image = machine.Scratch("disc.img");
    const RunResult exported = machine.Export('E', image);
    ASSERT_EQ(0, exported.status) << exported.output;
    const std::string disc = ReadBytes(image);
    ASSERT_GT(disc.size(), 257u * 2048);
    // Tag identifier 2 (anchor), tag location 256.
    EXPECT_EQ(2, disc[256 * 2048]);
    EXPECT_EQ(std::string("\x00\x01\x00\x00", 4), disc.substr(256 * 2048 + 12, 4));
    readers::Readers check;
    const readers::Tree empty{"PROBE", {}, {}};
    check.CheckUdfinfo(image, empty);
    check.CheckSevenZip(image, empty, check.temp / "7zip");
  }
}

}  // namespace
