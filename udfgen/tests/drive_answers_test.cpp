// The drive layer's own arithmetic, without a drive: parsing the drive's answers (malformed ones
// included), the progress estimate, and the expected size in blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drive/commands/answers.h"
#include "drive/recorder/drive_recorder.h"

namespace {

TEST(DriveAnswers, TrackInformationFieldsAndMalformedAnswers) {
  std::vector<uint8_t> answer(48, 0);
  answer[1] = 46;  // data length
  answer[2] = 0x02;
  answer[32] = 0x01;  // track 0x0102
  answer[3] = 1;
  answer[5] = 0x20;                // damage
  answer[6] = 0x10 | 0x20 | 0x40;  // fixed packet, packet, blank
  answer[7] = 0x01;                // next writable address valid
  answer[15] = 0x10;               // next writable address 16
  answer[18] = 0x01;               // free blocks 0x100
  answer[23] = 16;                 // fixed packet size
  TrackInformation track;
  ASSERT_EQ(0, ParseTrackInformation(answer.data(), 48, &track));
  EXPECT_EQ(0x0102u, track.track);
  EXPECT_EQ(1u, track.session);
  EXPECT_TRUE(track.damage && track.fixedPacket && track.packet && track.blank && track.nextWritableValid);
  EXPECT_FALSE(track.reserved);
  EXPECT_EQ(16u, track.nextWritable);
  EXPECT_EQ(0x100u, track.freeBlocks);
  EXPECT_EQ(16u, track.fixedPacketSize);

  EXPECT_EQ(-1392, ParseTrackInformation(answer.data(), 1, &track)) << "less than 2 bytes";
  EXPECT_EQ(-1392, ParseTrackInformation(answer.data(), 40, &track)) << "more stated than arrived";
  answer[1] = 32;
  EXPECT_EQ(-1392, ParseTrackInformation(answer.data(), 48, &track)) << "shorter than 34";
}

// Disc information of `length` bytes (34 + 8 per entry in the answer) with `count` in byte 33.
std::vector<uint8_t> DiscInformationWithOpc(uint32_t entries, uint8_t count) {
  std::vector<uint8_t> answer(34 + 8 * entries, 0);
  answer[2] = 0x01;  // incomplete
  answer[6] = 3;     // last track in the last session, low byte
  answer[7] = 0x02;  // background format
  answer[11] = 1;    // ... high byte
  answer[33] = count;
  for (uint32_t i = 0; i < entries; ++i) {
    answer[34 + 8 * i + 1] = static_cast<uint8_t>(0x10 + i);  // speed
    answer[34 + 8 * i + 7] = static_cast<uint8_t>(0xA0 + i);  // last byte of the OPC value
  }
  return answer;
}

TEST(DriveAnswers, DiscInformationKeepsTheCountedOpcEntriesOnly) {
  struct Case {
    uint32_t entries;
    uint8_t count;
    uint32_t kept;
  } cases[] = {{3, 2, 2}, {2, 5, 2}, {0, 4, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> answer = DiscInformationWithOpc(c.entries, c.count);
    DiscInformation disc;
    ASSERT_EQ(0, ParseDiscInformation(answer.data(), static_cast<uint32_t>(answer.size()), &disc));
    EXPECT_EQ(1u, disc.status);
    EXPECT_EQ(0x0103u, disc.lastTrackInLastSession);
    EXPECT_EQ(2u, disc.backgroundFormat);
    ASSERT_EQ(c.kept, disc.opcCount) << c.entries << " entries, count " << int(c.count);
    for (uint32_t i = 0; i < c.kept; ++i) {
      EXPECT_EQ(0x10 + i, disc.opcEntries[i].speed);
      EXPECT_EQ(0xA0 + i, disc.opcEntries[i].value[5]);
    }
  }
}

TEST(DriveAnswers, FormatCapacitiesAndWriteSpeeds) {
  // A blank DVD+RW: unformatted, 2295104 blocks; format type 26h.
  const uint8_t capacities[] = {0,    0, 0,    16,   0x00, 0x23, 0x05,      0x40, 0x01, 0,
                                0x08, 0, 0x00, 0x23, 0x05, 0x40, 0x26 << 2, 0,    0,    0};
  FormatCapacities parsed;
  ASSERT_EQ(0, ParseFormatCapacities(capacities, &parsed));
  EXPECT_EQ(2295104u, parsed.currentBlocks);
  EXPECT_EQ(uint32_t{UnformattedMedium}, parsed.currentType);
  ASSERT_EQ(1u, parsed.count);
  EXPECT_EQ(0x26u, parsed.formats[0].type);
  EXPECT_EQ(2295104u, parsed.formats[0].blocks);

  // Two descriptors: the second is exact, and it is the one chosen.
  std::vector<uint8_t> speeds(8 + 32, 0);
  speeds[3] = 36;
  speeds[8 + 15] = 100;          // 100 kB/s, not exact
  speeds[24] = 0x02 | (1 << 3);  // exact, rotation control 1
  speeds[24 + 14] = 0x2B;        // 0x2B00 = 11008 kB/s
  speeds[24 + 7] = 0x40;
  WriteSpeeds chosen;
  ASSERT_EQ(0, ParseWriteSpeeds(speeds.data(), static_cast<uint32_t>(speeds.size()), &chosen));
  EXPECT_EQ(2u, chosen.count);
  EXPECT_EQ(11008u, chosen.speed);
  EXPECT_TRUE(chosen.exact);
  EXPECT_EQ(1u, chosen.rotationControl);
  EXPECT_EQ(0x40u, chosen.endAddress);
  speeds[24] = 0;
  ASSERT_EQ(0, ParseWriteSpeeds(speeds.data(), static_cast<uint32_t>(speeds.size()), &chosen));
  EXPECT_EQ(100u, chosen.speed) << "without an exact one, the first";
}

TEST(DriveProgress, TheEstimateHoldsTheDrivesValueToTheTimeTheWorkTakes) {
  DriveRecorder recorder;
  std::vector<uint32_t> shown;
  recorder.user = &shown;
  recorder.notify = [](void* user, uint32_t code, uintptr_t value) {
    if (code == NotifyProgress)
      static_cast<std::vector<uint32_t>*>(user)->push_back(reinterpret_cast<const ProgressNote*>(value)->current);
  };
  recorder.writeSpeed = 1385;
  ProgressStart(&recorder, 300);
  const uint64_t second = 10000000;  // FILETIME units
  // 300 MiB at 1385 kB/s take 227 s: half way after 113.6 s, where a drive that says nothing is moved
  // on to the estimate, and one that says a little more than the estimate is believed.
  recorder.progressStart = CurrentFileTime() - 1136 * second / 10;
  ProgressUpdate(&recorder, 0);
  EXPECT_NEAR(32768.0, recorder.progressCurrent, 200.0);
  ProgressUpdate(&recorder, 36000);
  EXPECT_EQ(36000u, recorder.progressCurrent);
  ProgressUpdate(&recorder, 1000);
  EXPECT_EQ(36000u, recorder.progressCurrent) << "never backwards";
  recorder.progressStart = CurrentFileTime() - 228 * second;
  ProgressUpdate(&recorder, 40000);
  EXPECT_EQ(0xFFFFu, recorder.progressCurrent) << "after 227 s the run is done, but for the end";
  ProgressEnd(&recorder);
  EXPECT_EQ(0x10000u, shown.back());
  EXPECT_EQ(0u, recorder.progressMaximum);
  ProgressUpdate(&recorder, 5);
  EXPECT_EQ(0x10000u, shown.back()) << "no run, no change";

  // Without a write speed the drive's value stands as it is.
  DriveRecorder silent;
  ProgressStart(&silent, 300);
  silent.progressStart = CurrentFileTime() - 200 * second;
  ProgressUpdate(&silent, 1234);
  EXPECT_EQ(1234u, silent.progressCurrent);
}

TEST(DriveRecorderSizes, ExpectedSizeInBlocks) {
  struct Case {
    uint64_t bytes;
    uint32_t blocks;
  } cases[] = {{0, 0},
               {1, 1},
               {2048, 1},
               {2049, 2},
               {(uint64_t{1} << 43) - 2048, 0xFFFFFFFF},
               {(uint64_t{1} << 43) - 1, 0},
               {uint64_t{1} << 43, 0}};
  for (const Case& c : cases) {
    DriveRecorder recorder;
    RecorderSetExpectedSize(&recorder, c.bytes);
    EXPECT_EQ(c.blocks, recorder.expectedSize) << c.bytes;
    EXPECT_EQ(c.blocks, recorder.reservationSize) << c.bytes;
  }
}

}  // namespace
