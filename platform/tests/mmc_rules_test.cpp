// The emulated recorder checked against MMC-5's own rules: command sequences and the answers the
// standard prescribes for them, field by field, written from the standard's tables (not from the
// recorder's code).
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "mmc_test_drive.h"

namespace winhost::test {
namespace {

// An expected answer: the bytes at given offsets of the data, or the sense data.
struct Rule {
  const char* name;
  const char* medium;                         // blank medium in the tray (null: empty drive)
  std::function<void(TestDrive&)> before;     // the sequence that leads up to the command
  std::function<Answer(TestDrive&)> command;  // the command whose answer MMC-5 prescribes
  std::string sense;                          // "GOOD" or "K/ASC/ASCQ"
  std::map<std::size_t, uint8_t> bytes;       // offset -> value
};

void Nothing(TestDrive&) {}

// One session of 1000 blocks written track at once and closed, with a next session allowed or not.
std::function<void(TestDrive&)> OneSession(uint8_t multiSession) {
  return [multiSession](TestDrive& d) {
    ASSERT_EQ(d.SelectWriteParameters(1, multiSession).Sense(), "GOOD");
    ASSERT_EQ(d.Write(0, 1000).Sense(), "GOOD");
    ASSERT_EQ(d.Close(1, 1).Sense(), "GOOD");
    ASSERT_EQ(d.Close(2, 0).Sense(), "GOOD");
  };
}

Answer Rdi(TestDrive& d) {
  return d.DiscInformation();
}
Answer Rfc(TestDrive& d) {
  return d.FormatCapacities();
}
Answer Tur(TestDrive& d) {
  return d.TestUnitReady();
}

const Rule kRules[] = {
    // READ FORMAT CAPACITIES of a blank DVD+RW (6.24.3.2, 6.24.3.3): the capacity list holds the
    // current/maximum descriptor, type 01b "unformatted", with the maximum capacity and 2048-byte
    // blocks, and one formattable descriptor of format type 26h (DVD+RW basic format) for the same
    // number of blocks with a type dependent parameter of 0.
    {"blank DVD+RW format capacities",
     "DVD+RW",
     Nothing,
     Rfc,
     "GOOD",
     {{3, 16},
      {4, 0x00},
      {5, 0x23},
      {6, 0x05},
      {7, 0x40},  // 2295104 blocks
      {8, 0x01},
      {9, 0x00},
      {10, 0x08},
      {11, 0x00},
      {12, 0x00},
      {13, 0x23},
      {14, 0x05},
      {15, 0x40},
      {16, 0x26 << 2},
      {17, 0},
      {18, 0},
      {19, 0}}},
    // READ DISC INFORMATION of a blank CD-R (6.22.3.1): 32 bytes follow the length; not erasable,
    // last session empty (00b), disc empty (00b); first track 1, one session whose first and last
    // track is 1; URU set; the lead-in start is the ATIP's (97:26:66 here) and the last possible
    // lead-out start 79:59:74, both in MSF form; no OPC tables.
    {"blank CD-R disc information", "CD-R", Nothing, Rdi, "GOOD", {{0, 0x00}, {1, 0x20}, {2, 0x00}, {3, 1},    {4, 1},
                                                                   {5, 1},    {6, 1},    {7, 0x20}, {8, 0x00}, {9, 0},
                                                                   {10, 0},   {11, 0},   {16, 0},   {17, 97},  {18, 26},
                                                                   {19, 66},  {20, 0},   {21, 79},  {22, 59},  {23, 74},
                                                                   {33, 0}}},
    // An appendable CD-R: the first session closed with the multi-session field 11b. Disc status
    // 01b (incomplete), the last session (the new, empty one) 00b; two sessions, the last one
    // holding track 2; its lead-in starts where the first session's lead-out (6750 blocks) ends:
    // track 1 ended at block 1000, so the lead-in starts at 7750 + 150 frames = 01:45:25 and the
    // next session's program area at 1000 + 6750 + 4500 + 150 = 12400.
    {"appendable CD-R disc information",
     "CD-R",
     OneSession(3),
     Rdi,
     "GOOD",
     {{2, 0x01},
      {3, 1},
      {4, 2},
      {5, 2},
      {6, 2},
      {16, 0},
      {17, 1},
      {18, 45},
      {19, 25},
      {20, 0},
      {21, 79},
      {22, 59},
      {23, 74}}},
    // A complete CD-R: the session closed with multi-session 00b finalises it. Disc status 10b,
    // last session complete (11b), one session of track 1, and both addresses FF/FF/FF/FF
    // (6.22.3.1.13, 6.22.3.1.14).
    {"complete CD-R disc information",
     "CD-R",
     OneSession(0),
     Rdi,
     "GOOD",
     {{2, 0x0E},
      {3, 1},
      {4, 1},
      {5, 1},
      {6, 1},
      {16, 0xFF},
      {17, 0xFF},
      {18, 0xFF},
      {19, 0xFF},
      {20, 0xFF},
      {21, 0xFF},
      {22, 0xFF},
      {23, 0xFF}}},
    // READ TRACK INFORMATION of the invisible track (track number FFh) of a blank CD-R (6.27.3):
    // 46 bytes follow the length; track 1 of session 1, blank (bit 6 of byte 6), NWA valid, next
    // writable address 0 and every block free.
    {"blank CD-R invisible track",
     "CD-R",
     Nothing,
     [](TestDrive& d) { return d.TrackInformation(0xFF); },
     "GOOD",
     {{0, 0},
      {1, 46},
      {2, 1},
      {3, 1},
      {7, 0x01},
      {12, 0},
      {13, 0},
      {14, 0},
      {15, 0},
      {16, 0x00},
      {17, 0x05},
      {18, 0x7D},
      {19, 0xA9}}},  // 359849 blocks
    // A drive without a medium: NOT READY, MEDIUM NOT PRESENT - TRAY CLOSED (3Ah/01h), and
    // with the tray open 3Ah/02h.
    {"no medium, tray closed", nullptr, Nothing, Tur, "2/3A/01", {}},
    {"no medium, tray open", "CD-R", [](TestDrive& d) { d.state.trayOpen = true; }, Tur, "2/3A/02", {}},
    // A write that does not start at the next writable address of a sequential track is an
    // INVALID ADDRESS FOR WRITE (21h/02h).
    {"write past the next writable address",
     "DVD-R",
     Nothing,
     [](TestDrive& d) { return d.Write(16, 16); },
     "5/21/02",
     {}},
    // While an immediate format runs, TEST UNIT READY answers NOT READY, FORMAT IN PROGRESS (04h/04h)
    // with the progress indication in the sense-key specific bytes (SKSV set; SPC-3 4.5.2.4.3).
    {"formatting DVD-RW",
     "DVD-RW",
     [](TestDrive& d) {
       ASSERT_EQ(d.Format(0, 0x10, 16).Sense(), "GOOD");
       d.clock.Advance(1000);
     },
     Tur,
     "2/04/04",
     {}},
    // A medium change is reported once as UNIT ATTENTION, NOT READY TO READY CHANGE (28h/00h).
    {"medium changed", "CD-R", [](TestDrive& d) { d.state.unitAttention = true; }, Tur, "6/28/00", {}},
    // GET CONFIGURATION, one feature (RT 10b) of a blank DVD-R: the header's current profile is
    // 0011h, and Incremental Streaming Writable (0021h) is current.
    {"DVD-R incremental streaming current",
     "DVD-R",
     Nothing,
     [](TestDrive& d) {
       return d.In({0x46, 0x02, 0x00, 0x21, 0, 0, 0, 0, 16, 0}, 16);
     },
     "GOOD",
     {{6, 0x00}, {7, 0x11}, {8, 0x00}, {9, 0x21}, {10, 0x05}}},
};

class MmcRules : public testing::TestWithParam<Rule> {};

TEST_P(MmcRules, AnswerAsPrescribed) {
  const Rule& rule = GetParam();
  TestDrive d(rule.medium);
  rule.before(d);
  const Answer a = rule.command(d);
  EXPECT_EQ(a.Sense(), rule.sense);
  for (const auto& [offset, value] : rule.bytes) {
    ASSERT_LT(offset, a.data.size()) << rule.name;
    EXPECT_EQ(a.data[offset], value) << rule.name << ", byte " << offset;
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, MmcRules, testing::ValuesIn(kRules),
                         [](const auto& info) { return ParamName(info.param.name); });

TEST(MmcRules, ProgressGrowsUntilTheFormatEnds) {
  TestDrive d("DVD-RW");
  ASSERT_EQ(d.Format(0, 0x10, 16).Sense(), "GOOD");
  uint16_t last = 0;
  for (int i = 0; i < 5; ++i) {
    d.clock.Advance(10000);
    const Answer a = d.TestUnitReady();
    ASSERT_EQ(a.Sense(), "2/04/04");
    ASSERT_EQ(a.result.sense[15] & 0x80, 0x80);
    const uint16_t progress = uint16_t(a.result.sense[16] << 8 | a.result.sense[17]);
    EXPECT_GT(progress, last);
    last = progress;
  }
  d.clock.Advance(3600 * 1000);
  EXPECT_EQ(d.TestUnitReady().Sense(), "GOOD");
  // Formatted: the DVD-RW is in restricted overwrite now (profile 0013h).
  const Answer config = d.In({0x46, 0x02, 0, 0, 0, 0, 0, 0, 8, 0}, 8);
  EXPECT_EQ(config.Be16(6), 0x0013);
}

}  // namespace
}  // namespace winhost::test
