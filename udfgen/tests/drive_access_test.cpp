// Opening a drive and sending it commands, against the machine's emulated recorders: how each Windows
// version takes a drive, devices that are no CD/DVD drive or have no interface, and how a command's
// outcome is judged and reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive_machine.h"

namespace {

struct AccessCase {
  const char* id;  // the case's test name
  const char* name;
  const char* version;
  const char* faults;
  std::vector<std::string> probe;        // drive_probe's arguments after the verb's path: verb first
  std::vector<std::string> output;       // drive_probe's lines, in order
  std::vector<std::string> commands;     // what the drive received, in order
  std::vector<std::string> notReceived;  // what the drive must not have received
};

const char kInquiry[] = "12 00 00 00 60 00  GOOD";
const char kRequestSense[] = "03 00 00 00 12 00";

const AccessCase kCases[] = {
    {"Windows7DriveLetter",
     "drive letter on Windows 7: exclusive access through the CD-ROM interface, released before closing",
     "6.1",
     "",
     {"hold"},
     {"RecorderOpen = 0", "locked 1, legacy lock none, device number 0 0", "another handle while open: -5",
      "another handle after free: 0"},
     {kInquiry, "exclusive access locked as \"Ombrevaltine\"", "exclusive access released", kInquiry},
     {"ejection control"}},
    {"WindowsXpDriveLetter",
     "drive letter on Windows XP: the first handle kept, the medium held by a second one",
     "5.1",
     "",
     {"hold"},
     {"RecorderOpen = 0", "locked 0, legacy lock held", "another handle while open: 0", "another handle after free: 0"},
     {"ejection control: medium held", "1E 00 00 00 01 00  GOOD", "media-change notification off", kInquiry,
      "1E 00 00 00 00 00  GOOD"},
     {"exclusive access"}},
    {"DiskRefusedAtMediaInit",
     "a disk opens without exclusive access and is refused at media initialisation",
     "6.1",
     "device disk\n",
     {"prepare"},
     {"RecorderOpen = 0", "report 3 0", "RecorderPrepareMedia = -23"},
     {"12 00 00 00 60 00  GOOD"},
     {"exclusive access"}},
    {"NoInterfaceWithTheNumber",
     "no CD-ROM interface has the device number: -31 through error report 1",
     "6.1",
     "interface absent\n",
     {"open"},
     {"report 1 -31", "RecorderOpen = -23"},
     {kInquiry},
     {"exclusive access"}},
    {"CheckConditionWithoutSenseAnywhere",
     "CHECK CONDITION without sense data: one REQUEST SENSE, which brings none either: error 9 with 2",
     "6.1",
     "TEST_UNIT_READY 1 no-sense-data\nREQUEST_SENSE * empty\n",
     {"execute", "000000000000"},
     {"ScsiExecute = 0 status 2", "report 9 2", "ScsiCheck = 0"},
     {"00 00 00 00 00 00  CHECK CONDITION", kRequestSense},
     {}},
    {"CheckConditionSenseFetched",
     "CHECK CONDITION without sense data: REQUEST SENSE fetches it and the sense is reported",
     "6.1",
     "TEST_UNIT_READY 1 no-sense-data 3/0C/00\n",
     {"execute", "000000000000"},
     {"ScsiExecute = 0 status 2", "report 10 00 3/0c/00 00 00 00", "ScsiCheck = 0"},
     {"00 00 00 00 00 00  CHECK CONDITION", kRequestSense},
     {}},
    {"RecoveredErrorIsSuccess",
     "RECOVERED ERROR counts as success and reads GOOD afterwards",
     "6.1",
     "TEST_UNIT_READY 1 sense 1/17/01\n",
     {"execute", "000000000000"},
     {"ScsiExecute = 0 status 2", "ScsiCheck = 1 status 0"},
     {"00 00 00 00 00 00  CHECK CONDITION 1/17/01"},
     {kRequestSense, "report"}},
    {"UnitReadyInProgress",
     "TEST UNIT READY answered 2/04/07 with progress 0x8000: in progress, 32768",
     "6.1",
     "TEST_UNIT_READY 1 sense 2/04/07 progress 32768\n",
     {"unit"},
     {"TestUnitReady = 0 state 2 progress 32768"},
     {"00 00 00 00 00 00  CHECK CONDITION 2/04/07"},
     {kRequestSense}},
    {"UnitReadyNoMedium",
     "TEST UNIT READY answered 2/3A/00: no medium",
     "6.1",
     "medium absent\n",
     {"unit"},
     {"TestUnitReady = 0 state 1 progress 0"},
     {"00 00 00 00 00 00  CHECK CONDITION 2/3A"},
     {}},
    {"CdbOf17Bytes",
     "a 17-byte CDB is refused with -87 and the device is not touched",
     "6.1",
     "",
     {"execute", "0000000000000000000000000000000000"},
     {"ScsiExecute = -87", "report 8 -87", "ScsiCheck = 0"},
     {kInquiry},
     {"00 00 00 00 00 00"}},
    {"DirectionFour",
     "a data buffer with direction 4 is refused with -87 and the device is not touched",
     "6.1",
     "",
     {"execute", "120000006000", "96", "4"},
     {"ScsiExecute = -87", "report 8 -87", "ScsiCheck = 0"},
     {},
     {}},
};

void PrintTo(const AccessCase& c, std::ostream* out) {
  *out << c.id;
}

class DriveAccessTest : public testing::TestWithParam<AccessCase> {};

TEST_P(DriveAccessTest, Case) {
  const AccessCase& c = GetParam();
  DriveMachine machine(c.version);
  ASSERT_TRUE(machine.created());
  const RunResult added = machine.AddDrive('E', "--profile CD-R", c.faults);
  ASSERT_EQ(0, added.status) << added.output;
  std::vector<std::string> arguments = c.probe;
  arguments.insert(arguments.begin() + 1, "\\\\.\\E:");
  const RunResult probe = machine.Run(DRIVE_PROBE, arguments);
  ASSERT_EQ(0, probe.status) << probe.output;
  EXPECT_TRUE(InOrder(Lines(probe.output), c.output));
  const std::vector<std::string> commands = machine.Commands('E');
  EXPECT_TRUE(InOrder(commands, c.commands));
  for (const std::string& line : commands)
    for (const std::string& absent : c.notReceived) EXPECT_FALSE(Contains(line, absent)) << line;
  // The direction 4 case: the INQUIRY of the open is the only command the drive saw.
  if (c.probe[0] == "execute" && c.output[0] == "ScsiExecute = -87") {
    size_t inquiries = 0;
    for (const std::string& line : commands) inquiries += Contains(line, "12 00 00 00 60 00") ? 1 : 0;
    EXPECT_EQ(1u, inquiries);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveAccessTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.id); });

}  // namespace
