// Real drives through SG_IO, over a stand-in for the kernel: how a pass-through command becomes an
// sg_io_hdr, and how the kernel's answer (status, sense data, residual count, host and driver
// status, errno) becomes the Windows answer.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "devices/sg_io_target.h"
#include "mmc_test_drive.h"

namespace winhost::test {
namespace {

using devices::SgIoTarget;

// Records the request and answers as told.
class FakeKernel : public devices::SgIoTransport {
 public:
  std::function<int(sg_io_hdr_t&)> answer = [](sg_io_hdr_t&) { return 0; };
  sg_io_hdr_t seen{};
  std::vector<uint8_t> cdb;
  int Send(sg_io_hdr_t& h) override {
    seen = h;
    cdb.assign(h.cmdp, h.cmdp + h.cmd_len);
    return answer(h);
  }
};

scsi::Command Command(std::vector<uint8_t> cdb, scsi::Direction direction, uint8_t* data, std::size_t length) {
  scsi::Command c;
  std::copy(cdb.begin(), cdb.end(), c.cdb.begin());
  c.cdbLength = cdb.size();
  c.direction = direction;
  c.data = data;
  c.length = length;
  c.timeoutSeconds = 3600;
  return c;
}

TEST(SgIo, RequestCarriesTheCommand) {
  struct Case {
    scsi::Direction direction;
    int expected;
  };
  uint8_t buffer[96];
  for (const Case c : {Case{scsi::Direction::In, SG_DXFER_FROM_DEV}, Case{scsi::Direction::Out, SG_DXFER_TO_DEV},
                       Case{scsi::Direction::None, SG_DXFER_NONE}}) {
    FakeKernel kernel;
    SgIoTarget target(kernel);
    const auto command =
        Command({0x12, 0, 0, 0, 96, 0}, c.direction, c.direction == scsi::Direction::None ? nullptr : buffer, 96);
    target.Execute(command);
    EXPECT_EQ(kernel.seen.interface_id, 'S');
    EXPECT_EQ(kernel.seen.dxfer_direction, c.expected);
    EXPECT_EQ(kernel.cdb, (std::vector<uint8_t>{0x12, 0, 0, 0, 96, 0}));
    EXPECT_EQ(kernel.seen.dxfer_len, c.direction == scsi::Direction::None ? 0u : 96u);
    EXPECT_EQ(kernel.seen.timeout, 3600u * 1000);  // milliseconds
    EXPECT_GE(kernel.seen.mx_sb_len, 18);
  }
}

struct Answer {
  const char* what;
  std::function<int(sg_io_hdr_t&)> kernel;
  uint32_t error;
  uint8_t status;
  std::size_t senseLength;
  std::size_t transferred;
};

int Good(sg_io_hdr_t& h) {
  h.resid = 16;  // 16 of the 96 bytes did not come
  return 0;
}

int CheckCondition(sg_io_hdr_t& h) {
  const uint8_t sense[18] = {0x70, 0, 0x02, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x3A, 0x01, 0, 0, 0, 0};
  std::memcpy(h.sbp, sense, sizeof sense);
  h.sb_len_wr = sizeof sense;
  h.status = 0x02;
  h.driver_status = 0x08;  // DRIVER_SENSE
  h.resid = static_cast<int>(h.dxfer_len);
  return 0;
}

const Answer kAnswers[] = {
    {"good, short", Good, 0, 0x00, 0, 80},
    {"check condition with sense", CheckCondition, 0, 0x02, 18, 0},
    {"sense without a status (ATAPI)",
     [](sg_io_hdr_t& h) {
       CheckCondition(h);
       h.status = 0;
       return 0;
     },
     0, 0x02, 18, 0},
    {"busy",
     [](sg_io_hdr_t& h) {
       h.status = 0x08;
       h.resid = 96;
       return 0;
     },
     0, 0x08, 0, 0},
    {"host time-out",
     [](sg_io_hdr_t& h) {
       h.host_status = 0x03;
       return 0;
     },
     121, 0, 0, 0},
    {"driver time-out",
     [](sg_io_hdr_t& h) {
       h.driver_status = 0x06;
       return 0;
     },
     121, 0, 0, 0},
    {"device gone",
     [](sg_io_hdr_t& h) {
       h.host_status = 0x01;
       return 0;
     },
     1167, 0, 0, 0},
    {"bus busy",
     [](sg_io_hdr_t& h) {
       h.host_status = 0x02;
       return 0;
     },
     170, 0, 0, 0},
    {"reset",
     [](sg_io_hdr_t& h) {
       h.host_status = 0x08;
       return 0;
     },
     1117, 0, 0, 0},
    {"not allowed", [](sg_io_hdr_t&) { return EPERM; }, 5, 0, 0, 0},
    {"bad request", [](sg_io_hdr_t&) { return EINVAL; }, 87, 0, 0, 0},
    {"no memory", [](sg_io_hdr_t&) { return ENOMEM; }, 8, 0, 0, 0},
    {"i/o error", [](sg_io_hdr_t&) { return EIO; }, 1117, 0, 0, 0},
    {"negative residue",
     [](sg_io_hdr_t& h) {
       h.resid = -5;
       return 0;
     },
     0, 0, 0, 96},
};

class SgIoAnswers : public testing::TestWithParam<Answer> {};

TEST_P(SgIoAnswers, BecomeTheWindowsAnswer) {
  const Answer& a = GetParam();
  FakeKernel kernel;
  kernel.answer = a.kernel;
  SgIoTarget target(kernel);
  uint8_t buffer[96];
  const scsi::Result r = target.Execute(Command({0x12, 0, 0, 0, 96, 0}, scsi::Direction::In, buffer, sizeof buffer));
  EXPECT_EQ(r.error, a.error);
  if (a.error) return;
  EXPECT_EQ(r.status, a.status);
  EXPECT_EQ(r.senseLength, a.senseLength);
  EXPECT_EQ(r.transferred, a.transferred);
  if (a.senseLength) {
    EXPECT_EQ(r.sense[2], 0x02);
    EXPECT_EQ(r.sense[12], 0x3A);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernel, SgIoAnswers, testing::ValuesIn(kAnswers),
                         [](const auto& info) { return ParamName(info.param.what); });

}  // namespace
}  // namespace winhost::test
