#pragma once
// What one command of the recorder answers, before the pipeline turns it into a scsi::Result.
#include <optional>
#include <utility>
#include <vector>

#include "devices/mmc/recorder.h"

namespace winhost::mmc {

struct Recorder::Reply {
  uint8_t status = scsi::kGood;
  std::optional<Sense> sense;  // CHECK CONDITION with this sense data
  std::vector<uint8_t> data;   // the whole answer of a data-in command (cut to what the host takes)
  uint32_t error = 0;          // not delivered: a Windows error (a time-out)
  std::size_t consumed = 0;    // bytes of a data-out command taken
  std::size_t transferred = 0;

  static Reply Good() { return {}; }
  static Reply Check(const Sense& s) {
    Reply r;
    r.sense = s;
    return r;
  }
  static Reply Data(std::vector<uint8_t> bytes) {
    Reply r;
    r.data = std::move(bytes);
    return r;
  }
  static Reply Error(uint32_t code) {
    Reply r;
    r.error = code;
    return r;
  }
  static Reply Consumed(std::size_t bytes) {
    Reply r;
    r.consumed = bytes;
    return r;
  }
};

}  // namespace winhost::mmc
