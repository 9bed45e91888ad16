// The emulated recorder recording each kind of medium, and the drive around it: tray, buffer,
// speeds, OPC, write parameters, features and the fault script.
#include <gtest/gtest.h>

#include <functional>

#include "devices/mmc/fault_script.h"
#include "mmc_test_drive.h"

namespace winhost::test {
namespace {

using mmc::profile::kBdRSequential;

std::vector<uint8_t> Filled(uint32_t blocks, uint8_t value) {
  return std::vector<uint8_t>(std::size_t(blocks) * 2048, value);
}

// Each recordable kind: made writable as its drive layer would, 32 blocks written at the next
// writable address and read back, then finalised; the disc status byte (byte 2 of READ DISC
// INFORMATION, low two bits) says what MMC-5 6.22.3.1.4 prescribes for the result.
struct Recording {
  const char* medium;
  std::function<void(TestDrive&)> prepare;
  uint8_t finish;       // close function that finishes the disc (0: none)
  uint8_t statusAfter;  // disc status bits after it
};

void Format(TestDrive& d, uint32_t blocks, uint8_t type, uint32_t parameter, uint8_t subtype = 0) {
  ASSERT_EQ(d.Format(blocks, type, parameter, 0x02, subtype).Sense(), "GOOD");
  d.clock.Advance(4 * 3600 * 1000);
}

const Recording kRecordings[] = {
    {"CD-R", [](TestDrive& d) { ASSERT_EQ(d.SelectWriteParameters(1, 0).Sense(), "GOOD"); }, 2, 2},
    {"CD-RW", [](TestDrive& d) { ASSERT_EQ(d.SelectWriteParameters(1, 0).Sense(), "GOOD"); }, 2, 2},
    {"DVD-R", [](TestDrive& d) { ASSERT_EQ(d.SelectWriteParameters(0, 0).Sense(), "GOOD"); }, 2, 2},
    {"DVD-R-DL", [](TestDrive& d) { ASSERT_EQ(d.SelectWriteParameters(0, 0).Sense(), "GOOD"); }, 2, 2},
    {"DVD-RW", [](TestDrive& d) { ASSERT_EQ(d.SelectWriteParameters(0, 0).Sense(), "GOOD"); }, 2, 2},
    {"DVD+R", [](TestDrive&) {}, 5, 2},
    {"DVD+R-DL", [](TestDrive&) {}, 5, 2},
    {"BD-R", [](TestDrive& d) { Format(d, 0, 0x32, 0, 1); }, 6, 2},
    {"HD-DVD-R", [](TestDrive&) {}, 6, 2},
    {"DVD-RW-RO", [](TestDrive&) {}, 0, 2},
    {"DVD+RW", [](TestDrive& d) { Format(d, 0xFFFFFFFF, 0x26, 0); }, 0, 2},
    {"DVD+RW-DL", [](TestDrive& d) { Format(d, 0xFFFFFFFF, 0x26, 0); }, 0, 2},
    {"DVD-RAM", [](TestDrive& d) { Format(d, 0, 0x00, 2048); }, 0, 3},
    {"BD-RE", [](TestDrive& d) { Format(d, 0, 0x30, 0); }, 0, 3},
    {"HD-DVD-RAM", [](TestDrive& d) { Format(d, 0, 0x00, 2048); }, 0, 3},
};

class Media : public testing::TestWithParam<Recording> {};

TEST_P(Media, RecordReadBackAndFinish) {
  const Recording& r = GetParam();
  TestDrive d(r.medium);
  r.prepare(d);
  const Answer invisible = d.TrackInformation(0xFF);
  const bool sequential = invisible.good();
  const uint32_t nwa = sequential ? invisible.Be32(12) : 0;
  ASSERT_EQ(d.Write(nwa, 32, 0x5C).Sense(), "GOOD");
  d.clock.Advance(10000);
  const Answer back = d.Read(nwa, 32);
  ASSERT_EQ(back.Sense(), "GOOD");
  EXPECT_EQ(back.data, Filled(32, 0x5C));
  if (sequential) {
    EXPECT_EQ(d.TrackInformation(0xFF).Be32(12), nwa + 32);  // the next writable address moved on
    ASSERT_EQ(d.In({0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Sense(), "GOOD");
    ASSERT_EQ(d.Close(1, 1).Sense(), "GOOD");
  }
  if (r.finish) {
    ASSERT_EQ(d.Close(r.finish, 0).Sense(), "GOOD");
  }
  const Answer info = d.DiscInformation();
  ASSERT_EQ(info.Sense(), "GOOD");
  EXPECT_EQ(info.data[2] & 0x03, r.statusAfter);
  // A finished sequential disc takes no more data.
  if (r.finish) {
    EXPECT_EQ(d.Write(nwa + 64, 16).Sense(), "5/21/02");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Media, testing::ValuesIn(kRecordings),
                         [](const auto& info) { return ParamName(info.param.medium); });

TEST(Recorder, DiscAtOnceWritesALeadInThenClosesOnFlush) {
  TestDrive d("DVD-RW");
  ASSERT_EQ(d.SelectWriteParameters(2, 0).Sense(), "GOOD");
  ASSERT_EQ(d.In({0x53, 0, 0, 0, 0, 0, 0, 0, 100, 0}).Sense(), "GOOD");  // RESERVE TRACK of 100 blocks
  // The first write starts the lead-in: "long write in progress" with a growing progress value.
  Answer a = d.Write(0, 16);
  ASSERT_EQ(a.Sense(), "2/04/08");
  uint16_t progress = 0;
  for (int i = 0; i < 3; ++i) {
    d.clock.Advance(5000);
    a = d.Write(0, 16);
    ASSERT_EQ(a.Sense(), "2/04/08");
    ASSERT_EQ(a.result.sense[15], 0x80);
    const uint16_t now = uint16_t(a.result.sense[16] << 8 | a.result.sense[17]);
    EXPECT_GT(now, progress);
    progress = now;
  }
  d.clock.Advance(10000);
  for (uint32_t lba = 0; lba < 96; lba += 16) ASSERT_EQ(d.Write(lba, 16).Sense(), "GOOD") << lba;
  // Blocks 96 to 99 still missing: the flush refuses to close; written, it closes the disc. The
  // reservation ends with its ECC block at 112.
  EXPECT_EQ(d.In({0x35, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}).Sense(), "5/2C/00");
  ASSERT_EQ(d.Write(96, 4).Sense(), "GOOD");
  EXPECT_EQ(d.Write(100, 16).Sense(), "5/63/00");
  ASSERT_EQ(d.In({0x35, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}).Sense(), "GOOD");  // immediate
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/04/07");
  d.clock.Advance(3600 * 1000);
  EXPECT_EQ(d.TestUnitReady().Sense(), "GOOD");
  EXPECT_EQ(d.DiscInformation().data[2] & 0x03, 2);
}

TEST(Recorder, DvdRwFormatsToRestrictedOverwriteAndBlanksBack) {
  TestDrive d("DVD-RW");
  Format(d, 0, 0x15, 16);  // quick format, intermediate state
  EXPECT_EQ(d.In({0x46, 2, 0, 0, 0, 0, 0, 0, 8, 0}, 8).Be16(6), 0x0013);
  const Answer rfc = d.FormatCapacities();
  bool quickGrow = false;
  for (std::size_t at = 12; at + 8 <= rfc.data.size(); at += 8) quickGrow |= (rfc.data[at + 4] >> 2) == 0x13;
  EXPECT_TRUE(quickGrow);
  EXPECT_EQ(d.Write(0, 32).Sense(), "GOOD");
  EXPECT_EQ(d.Write(40, 16).Sense(), "5/21/02");  // off the 16-block grid
  EXPECT_EQ(d.Write(16, 8).Sense(), "5/21/02");
  EXPECT_EQ(d.Write(0, 16, 0x77).Sense(), "GOOD");  // overwritten in place
  EXPECT_EQ(d.Read(0, 1).data[0], 0x77);
  ASSERT_EQ(d.In({0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Sense(), "GOOD");  // BLANK minimal
  d.clock.Advance(3600 * 1000);
  EXPECT_EQ(d.In({0x46, 2, 0, 0, 0, 0, 0, 0, 8, 0}, 8).Be16(6), 0x0014);
  EXPECT_EQ(d.DiscInformation().data[2] & 0x03, 0);
}

TEST(Recorder, DvdPlusRwFormatsInTheBackground) {
  TestDrive d("DVD+RW");
  EXPECT_EQ(d.Write(0, 16).Sense(), "5/30/10");  // not formatted
  ASSERT_EQ(d.Format(0xFFFFFFFF, 0x26, 0).Sense(), "GOOD");
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/04/04");  // the lead-in first
  d.clock.Advance(6000);
  EXPECT_EQ(d.TestUnitReady().Sense(), "GOOD");
  EXPECT_EQ(d.DiscInformation().data[7] & 0x03, 2);  // background format running
  EXPECT_EQ(d.Write(1000, 16).Sense(), "GOOD");
  ASSERT_EQ(d.Close(2, 0).Sense(), "GOOD");                  // stops it
  EXPECT_EQ(d.DiscInformation().data[7] & 0x03, 1);          // interrupted
  EXPECT_EQ(d.FormatCapacities().data[8], 2);                // formatted
  ASSERT_EQ(d.Format(0xFFFFFFFF, 0x26, 1).Sense(), "GOOD");  // restart
  d.clock.Advance(3 * 3600 * 1000);
  EXPECT_EQ(d.DiscInformation().data[7] & 0x03, 3);  // complete
  EXPECT_EQ(d.Read(2000, 1).data, Filled(1, 0));     // never written: zeros
}

TEST(Recorder, BdrPseudoOverwrite) {
  for (const bool pow : {true, false}) {
    TestDrive d("BD-R");
    ASSERT_EQ(d.DiscInformation().data[2] & 0x03, 0);
    Format(d, 0, 0x32, 0, pow ? 0 : 1);
    EXPECT_EQ(d.DiscInformation().data[2] & 0x03, 1);  // formatted: no longer empty
    const Answer feature = d.In({0x46, 2, 0x00, 0x38, 0, 0, 0, 0, 16, 0}, 16);
    EXPECT_EQ(feature.data.at(10) & 1, pow ? 1 : 0);
    ASSERT_EQ(d.Write(0, 32).Sense(), "GOOD");
    EXPECT_EQ(d.Write(0, 32, 0x11).Sense(), pow ? "GOOD" : "5/21/02");
  }
  // Its format descriptors list the pseudo-overwrite subtype first for a BD-R-POW.
  TestDrive p("BD-R-POW");
  const Answer rfc = p.FormatCapacities();
  EXPECT_EQ(rfc.data.at(16) >> 2, 0x32);
  EXPECT_EQ(rfc.data.at(16) & 0x03, 0);  // sub-type 00b: SRM with pseudo-overwrite
}

TEST(Recorder, TrayLoaderAndRemovalPrevention) {
  TestDrive d("CD-R");
  ASSERT_EQ(d.In({0x1E, 0, 0, 0, 1, 0}).Sense(), "GOOD");     // prevent
  EXPECT_EQ(d.In({0x1B, 0, 0, 0, 2, 0}).Sense(), "5/53/02");  // eject refused
  ASSERT_EQ(d.In({0x1E, 0, 0, 0, 0, 0}).Sense(), "GOOD");     // allow
  ASSERT_EQ(d.In({0x1B, 1, 0, 0, 2, 0}).Sense(), "GOOD");     // eject, immediate
  d.clock.Advance(2000);
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/3A/02");
  ASSERT_EQ(d.In({0x1B, 1, 0, 0, 3, 0}).Sense(), "GOOD");  // load
  EXPECT_EQ(d.TestUnitReady().Sense(), "6/28/00");         // the medium change, once
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/04/01");         // spinning up
  EXPECT_EQ(d.In({0x1B, 0, 0, 0, 1, 0}).Sense(), "GOOD");  // START waits for it
  EXPECT_EQ(d.TestUnitReady().Sense(), "GOOD");
  // A pop-up tray does not close by command; its feature says so (loading mechanism 010b).
  d.config.loader = mmc::Loader::PopUp;
  ASSERT_EQ(d.In({0x1B, 0, 0, 0, 2, 0}).Sense(), "GOOD");
  EXPECT_EQ(d.In({0x1B, 0, 0, 0, 3, 0}).Sense(), "5/24/00");
  EXPECT_EQ(d.In({0x46, 2, 0, 3, 0, 0, 0, 0, 16, 0}, 16).data.at(12) >> 5, 2);
  // The fault script can hold the medium for good.
  TestDrive held("CD-R");
  held.faults.removalPrevented = true;
  EXPECT_EQ(held.In({0x1B, 0, 0, 0, 2, 0}).Sense(), "5/53/02");
}

TEST(Recorder, BufferFillsAndDrainsAtTheWriteSpeed) {
  TestDrive d("DVD-R");
  d.config.bufferBytes = 256 * 1024;
  ASSERT_EQ(d.In({0xBB, 0, 0xFF, 0xFF, 0x15, 0xA4, 0, 0, 0, 0, 0, 0}).Sense(), "GOOD");  // SET CD SPEED 5540: 4x
  ASSERT_EQ(d.Write(0, 64).Sense(), "GOOD");                                             // 128 KiB in the buffer
  ASSERT_EQ(d.Write(64, 48).Sense(), "GOOD");                                            // 224 KiB
  const Answer capacity = d.In({0x5C, 0, 0, 0, 0, 0, 0, 0, 12, 0}, 12);
  EXPECT_EQ(capacity.Be32(4), 256u * 1024);
  EXPECT_EQ(capacity.Be32(8), 32u * 1024);
  EXPECT_EQ(d.Write(112, 32).Sense(), "2/04/08");  // 64 KiB do not fit: long write in progress
  d.clock.Advance(50);                             // 5540 kB/s: 277 KB recorded
  EXPECT_EQ(d.Write(112, 32).Sense(), "GOOD");
}

TEST(Recorder, WithoutUnderrunProtectionAStarvedDriveRuinsTheTrack) {
  TestDrive d("CD-R");
  ASSERT_EQ(d.SelectWriteParameters(1, 0, false).Sense(), "GOOD");
  ASSERT_EQ(d.Write(0, 16).Sense(), "GOOD");
  d.clock.Advance(2);                          // 48x: 16 blocks take 4 ms
  ASSERT_EQ(d.Write(16, 16).Sense(), "GOOD");  // the buffer still held data
  d.clock.Advance(60000);
  EXPECT_EQ(d.Write(32, 16).Sense(), "3/0C/09");             // loss of streaming
  EXPECT_EQ(d.TrackInformation(1).data.at(5) & 0x20, 0x20);  // damaged
  // A drive without the protection refuses a page that asks for it.
  TestDrive plain("CD-R");
  plain.config.underrunProtection = false;
  EXPECT_EQ(plain.SelectWriteParameters(1, 0, true).Sense(), "5/26/00");
}

TEST(Recorder, SpeedsAndOpc) {
  TestDrive d("DVD+R");
  // GET PERFORMANCE asked for one descriptor still tells the length of all four.
  Answer perf = d.In({0xAC, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0}, 24);
  EXPECT_EQ(perf.Be32(0), 4u + 4 * 16);
  EXPECT_EQ(perf.Be32(8 + 12), 16u * 1385);
  ASSERT_EQ(d.In({0xBB, 0, 0xFF, 0xFF, 0x30, 0x00, 0, 0, 0, 0, 0, 0}).Sense(), "GOOD");  // 12288 kB/s
  ASSERT_EQ(d.In({0x54, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}).Sense(), "GOOD");                 // SEND OPC: calibrate
  const Answer info = d.DiscInformation();
  ASSERT_EQ(info.data.at(33), 1);
  EXPECT_EQ(info.Be16(34), 8 * 1385);  // the fastest speed not above 12288: 8x
  // No write speeds at all: no descriptors.
  d.config.hasSpeeds = true;
  perf = d.In({0xAC, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 0}, 72);
  EXPECT_EQ(perf.Be32(0), 4u);
}

TEST(Recorder, WriteParametersFollowTheMedium) {
  TestDrive d("DVD-R");
  EXPECT_EQ(d.SelectWriteParameters(1, 0).Sense(), "5/26/00");  // no track at once on DVD-R
  EXPECT_EQ(d.SelectWriteParameters(0, 2).Sense(), "5/26/00");  // multi-session 10b is reserved
  EXPECT_EQ(d.SelectWriteParameters(0, 3).Sense(), "GOOD");
  const Answer page = d.In({0x5A, 0, 0x05, 0, 0, 0, 0, 0, 60, 0}, 60);
  EXPECT_EQ(page.data.at(8) & 0x3F, 0x05);
  EXPECT_EQ(page.data.at(8 + 3) >> 6, 3);
  // The capabilities page is not changeable.
  std::vector<uint8_t> list(8, 0);
  const Answer caps = d.In({0x5A, 0, 0x2A, 0, 0, 0, 0, 1, 0, 0}, 256);
  list.insert(list.end(), caps.data.begin() + 8, caps.data.end());
  list[8 + 6] ^= 0x08;
  EXPECT_EQ(d.Out({0x55, 0x10, 0, 0, 0, 0, 0, 0, uint8_t(list.size()), 0}, list).Sense(), "5/26/00");
}

TEST(Recorder, FeaturesFollowTheMediumAndTheModel) {
  TestDrive d("DVD-RW");
  Answer f = d.In({0x46, 2, 0x00, 0x21, 0, 0, 0, 0, 16, 0}, 16);
  EXPECT_EQ(f.data.at(10) & 1, 1);
  d.config.missingFeatures = {0x0021};
  f = d.In({0x46, 2, 0x00, 0x21, 0, 0, 0, 0, 16, 0}, 16);
  EXPECT_EQ(f.data.size(), 8u);  // only the header: the model lacks the feature
  EXPECT_EQ(f.Be32(0), 4u);
  // The current features only (RT 01b) hold no feature that is not current.
  const Answer current = d.In({0x46, 1, 0, 0, 0, 0, 0, 0x10, 0, 0}, 4096);
  for (std::size_t at = 8; at + 4 <= current.data.size(); at += 4 + current.data[at + 3]) {
    EXPECT_EQ(current.data[at + 2] & 1, 1) << "feature " << current.Be16(at);
  }
  // The profile list marks the medium's profile current.
  const Answer list = d.In({0x46, 2, 0, 0, 0, 0, 0, 0x01, 0, 0}, 256);
  int currents = 0;
  for (std::size_t at = 12; at + 4 <= 12u + list.data.at(11); at += 4) {
    if (list.data[at + 2] & 1) {
      ++currents;
      EXPECT_EQ(list.Be16(at), 0x0014);
    }
  }
  EXPECT_EQ(currents, 1);
}

TEST(Recorder, FaultScriptAnswersTheNamedCalls) {
  std::string why;
  auto script = mmc::ParseFaultScript(
      "# second and later TEST UNIT READY fail\n"
      "TEST_UNIT_READY 2+ sense 2/04/00\n"
      "WRITE(10) 1 no-sense-data 3/0C/00\n"
      "REQUEST_SENSE 2 empty\n"
      "0x51 1 patch 33=3\n"
      "INQUIRY 1 short 20\n"
      "READ_CAPACITY * status 08\n"
      "medium absent\n",
      &why);
  ASSERT_TRUE(script) << why;
  TestDrive d("DVD+R");
  d.faults = *script;
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/3A/01");  // the medium is hidden
  d.faults.mediumAbsent = false;
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/04/00");
  Answer w = d.Write(0, 16);
  EXPECT_EQ(w.result.status, scsi::kCheckCondition);
  EXPECT_EQ(w.result.senseLength, 0u);
  EXPECT_EQ(d.In({0x03, 0, 0, 0, 18, 0}, 18).data.at(12), 0x0C);                  // REQUEST SENSE has it
  EXPECT_EQ(d.In({0x03, 0, 0, 0, 18, 0}, 18).data, std::vector<uint8_t>(18, 0));  // then nothing
  EXPECT_EQ(d.DiscInformation().data.at(33), 3);
  EXPECT_EQ(d.In({0x12, 0, 0, 0, 96, 0}, 96).data.size(), 20u);
  EXPECT_EQ(d.In({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8).result.status, scsi::kBusy);

  for (const char* bad : {"WRITE 0 sense 3/0C/00", "FLY 1 empty", "WRITE 1 sense 3/0C", "WRITE 1 status 1FF",
                          "medium gone", "WRITE 2-1 empty", "WRITE 1 patch 3", "WRITE 1 another-medium now"}) {
    EXPECT_FALSE(mmc::ParseFaultScript(bad, &why)) << bad;
  }
}

// Another disc put in before a command: the command is told of the change, and the disc is blank.
TEST(Recorder, FaultScriptPutsAnotherMediumIn) {
  std::string why;
  auto script = mmc::ParseFaultScript("WRITE(10) 2 another-medium\n", &why);
  ASSERT_TRUE(script) << why;
  TestDrive d("CD-R");
  d.faults = *script;
  ASSERT_EQ(d.SelectWriteParameters(1, 0).Sense(), "GOOD");
  ASSERT_EQ(d.Write(0, 16).Sense(), "GOOD");
  EXPECT_EQ(d.Write(16, 16).Sense(), "6/28/00");
  EXPECT_EQ(d.Read(0, 1).Sense(), "5/21/00");           // nothing recorded on it
  EXPECT_EQ(d.DiscInformation().data.at(2) & 0x03, 0);  // blank
  EXPECT_EQ(d.Write(0, 16).Sense(), "GOOD");
}

// A strict drive answers as real drives do where the emulation is otherwise lenient; each case is
// sent to a strict drive and to a lenient one, after the strict drive's power-on unit attention.
struct StrictCase {
  const char* what;
  const char* medium;
  std::function<std::string(TestDrive&)> outcome;
  const char* strict;
  const char* lenient;
};

TEST(Recorder, StrictDriveRefusesWhatRealDrivesRefuse) {
  const StrictCase cases[] = {
      {"SEND OPC INFORMATION", "DVD+R",
       [](TestDrive& d) {
         return d.In({0x54, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}).Sense();
       },
       "5/20/00", "GOOD"},
      {"SET CD SPEED on a DVD", "DVD+R",
       [](TestDrive& d) {
         return d.In({0xBB, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}).Sense();
       },
       "5/24/00", "GOOD"},
      {"SET CD SPEED on a CD", "CD-R",
       [](TestDrive& d) {
         return d.In({0xBB, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}).Sense();
       },
       "GOOD", "GOOD"},
      {"quick reformat of an unformatted BD-RE", "BD-RE", [](TestDrive& d) { return d.Format(0, 0x30, 0).Sense(); },
       "5/26/00", "GOOD"},
      {"BD-RE formatted without certification", "BD-RE",
       [](TestDrive& d) { return d.Format(0, 0x30, 0, 0x02, 1).Sense(); }, "GOOD", "GOOD"},
      {"finalising a blank DVD+R", "DVD+R", [](TestDrive& d) { return d.Close(5, 0).Sense(); }, "5/2C/00", "GOOD"},
      {"incremental streaming after a minimal blank", "DVD-RW",
       [](TestDrive& d) {
         EXPECT_EQ(d.In({0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Sense(), "GOOD");
         const Answer feature = d.In({0x46, 2, 0x00, 0x21, 0, 0, 0, 0, 16, 0}, 16);
         return std::string(feature.data.at(10) & 1 ? "current" : "not current");
       },
       "not current", "current"},
  };
  for (const StrictCase& c : cases) {
    for (const bool strict : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (strict ? ", strict" : ", lenient"));
      TestDrive d(c.medium);
      d.config.strict = strict;
      EXPECT_EQ(d.TestUnitReady().Sense(), strict ? "6/29/00" : "GOOD");  // the power-on, told once
      EXPECT_EQ(d.TestUnitReady().Sense(), "GOOD");
      EXPECT_EQ(c.outcome(d), strict ? c.strict : c.lenient);
    }
  }
}

// A drive that cannot use the disc in it answers NOT READY with its cause to what reaches the
// medium, for as long as the disc is in; what does not reach it (identity, sense, the tray) works.
TEST(Recorder, UnusableMediumStaysNotReadyUntilTakenOut) {
  TestDrive d("DVD+R");
  d.config.notReady = mmc::Code(mmc::kNotReady, 0x30, 0x00);
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/30/00");
  d.clock.Advance(3600 * 1000);
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/30/00");
  EXPECT_EQ(d.DiscInformation().Sense(), "2/30/00");
  EXPECT_EQ(d.Write(0, 16).Sense(), "2/30/00");
  EXPECT_EQ(d.In({0x12, 0, 0, 0, 96, 0}, 96).Sense(), "GOOD");
  const Answer sense = d.In({0x03, 0, 0, 0, 18, 0}, 18);
  ASSERT_EQ(sense.Sense(), "GOOD");
  EXPECT_EQ((sense.data.at(2) & 0x0F) << 16 | sense.data.at(12) << 8 | sense.data.at(13), 0x023000);
  EXPECT_EQ(d.In({0x1B, 0, 0, 0, 0x02, 0}).Sense(), "GOOD");  // eject
  EXPECT_EQ(d.TestUnitReady().Sense(), "2/3A/02");
}

}  // namespace
}  // namespace winhost::test
