// Bad input to the emulated recorder gives the sense data a drive gives, and changes nothing.
#include <gtest/gtest.h>

#include "mmc_test_drive.h"

namespace winhost::test {
namespace {

using scsi::Direction;

struct Bad {
  const char* what;
  std::vector<uint8_t> cdb;
  Direction direction;
  std::size_t length;  // the host's buffer
  std::string sense;
  std::size_t transferred = 0;
};

const Bad kBad[] = {
    {"unknown operation code", {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Direction::None, 0, "5/20/00"},
    {"NACA in the control byte", {0x00, 0, 0, 0, 0, 0x04}, Direction::None, 0, "5/24/00"},
    {"GET CONFIGURATION with RT 11b", {0x46, 0x03, 0, 0, 0, 0, 0, 0, 8, 0}, Direction::In, 8, "5/24/00"},
    {"READ TRACK INFORMATION, address type 11b", {0x52, 0x03, 0, 0, 0, 1, 0, 0, 48, 0}, Direction::In, 48, "5/24/00"},
    {"READ TRACK INFORMATION of a track that is not there",
     {0x52, 0x01, 0, 0, 0, 99, 0, 0, 48, 0},
     Direction::In,
     48,
     "5/24/00"},
    {"MODE SELECT without page format", {0x55, 0x00, 0, 0, 0, 0, 0, 0, 8, 0}, Direction::Out, 8, "5/24/00"},
    {"MODE SELECT of a short list", {0x55, 0x10, 0, 0, 0, 0, 0, 0, 4, 0}, Direction::Out, 4, "5/1A/00"},
    {"MODE SENSE of saved values", {0x5A, 0, 0xC5, 0, 0, 0, 0, 0, 60, 0}, Direction::In, 60, "5/39/00"},
    {"MODE SENSE of an unknown page", {0x5A, 0, 0x3E, 0, 0, 0, 0, 0, 60, 0}, Direction::In, 60, "5/24/00"},
    {"FORMAT UNIT without a parameter list", {0x04, 0x01, 0, 0, 0, 0}, Direction::None, 0, "5/24/00"},
    {"FORMAT UNIT of a CD-R", {0x04, 0x11, 0, 0, 0, 0}, Direction::Out, 12, "5/30/06"},
    {"WRITE(10) with half its data", {0x2A, 0, 0, 0, 0, 0, 0, 0, 2, 0}, Direction::Out, 2048, "B/4B/00"},
    {"READ(10) with data going out", {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, Direction::Out, 2048, "B/4B/00"},
    {"INQUIRY without a buffer", {0x12, 0, 0, 0, 96, 0}, Direction::None, 0, "B/4B/00"},
    {"WRITE past the medium's end", {0x2A, 0, 0, 0x05, 0x7D, 0xA9, 0, 0, 1, 0}, Direction::Out, 2048, "5/21/00"},
    {"WRITE(12) of 4 GiB blocks", {0xAA, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, Direction::Out, 2048, "5/24/00"},
    {"READ of what was never recorded", {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, Direction::In, 2048, "5/21/00"},
    {"RESERVE TRACK of nothing", {0x53, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Direction::None, 0, "5/2C/00"},
    {"CLOSE TRACK/SESSION function 7", {0x5B, 0, 0x07, 0, 0, 0, 0, 0, 0, 0}, Direction::None, 0, "5/24/00"},
    {"BLANK type 5", {0xA1, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Direction::None, 0, "5/24/00"},
    {"BLANK of a CD-R", {0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Direction::None, 0, "5/30/00"},
    {"SEND OPC INFORMATION of 5 bytes", {0x54, 0, 0, 0, 0, 0, 0, 0, 5, 0}, Direction::Out, 5, "5/1A/00"},
    {"SET CD SPEED with rotation 11b",
     {0xBB, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0},
     Direction::None,
     0,
     "5/24/00"},
    {"REQUEST SENSE in descriptor format", {0x03, 0x01, 0, 0, 18, 0}, Direction::In, 18, "5/24/00"},
    // An allocation length beyond the host's buffer: the answer is cut to the buffer.
    {"READ DISC INFORMATION into 10 bytes", {0x51, 0, 0, 0, 0, 0, 0, 0x01, 0, 0}, Direction::In, 10, "GOOD", 10},
};

class BadInput : public testing::TestWithParam<Bad> {};

TEST_P(BadInput, AnswersLikeADrive) {
  const Bad& b = GetParam();
  TestDrive d("CD-R");
  const mmc::Medium before = d.state.medium;
  std::vector<uint8_t> buffer(b.length, 0);
  if (b.cdb[0] == 0x04) buffer = {0, 0x02, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0};  // a DVD+RW format descriptor
  const Answer a = d.Send(b.cdb.data(), b.cdb.size(), b.direction, buffer.empty() ? nullptr : buffer.data(), b.length);
  EXPECT_EQ(a.Sense(), b.sense);
  EXPECT_EQ(a.result.transferred, b.transferred);
  EXPECT_EQ(a.result.status == scsi::kCheckCondition, a.result.senseLength == scsi::kSenseLength);
  EXPECT_EQ(d.state.medium.tracks().size(), before.tracks().size());
  EXPECT_EQ(d.state.medium.RecordedEnd(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cdbs, BadInput, testing::ValuesIn(kBad),
                         [](const auto& info) { return ParamName(info.param.what); });

}  // namespace
}  // namespace winhost::test
