#pragma once
// A drive's fault script: a text file, one rule a line, '#' starts a comment.
//
//   COMMAND CALLS ANSWER      the command's calls answer otherwise than they would
//   medium absent             the drive has no medium, whatever is in its tray
//   removal prevented         the medium cannot be ejected (as if another program held it)
//   device disk               the device is a disk, not a CD/DVD device
//   interface absent          the drive has no CD-ROM device interface (the setup API does not list it)
//
// COMMAND is a name ("WRITE(10)", "write10", "READ_DISC_INFORMATION") or an operation code
// ("0x2A"). CALLS counts the command's calls since the drive was added: "3" the third, "3+" the
// third and every later one, "2-4" the second to the fourth, "*" every call. ANSWER is one of
//   sense K/ASC/ASCQ [progress P]   CHECK CONDITION with that sense data (hex), progress out of 65536
//   no-sense-data [K/ASC/ASCQ]      CHECK CONDITION without sense data; REQUEST SENSE then gives the
//                                   sense named (or NO SENSE)
//   status HEX                      that SCSI status, no data, no sense
//   empty                           GOOD, and the data sent back is all zeros
//   error CODE                      the command is not delivered: DeviceIoControl fails with CODE
//   delay SECONDS                   the command takes that much longer (drive time)
//   short BYTES                     the command runs, but only BYTES of its data come back
//   patch OFFSET=BYTE[,...]         the command runs, and the given bytes of its data are replaced
//   another-medium                  before the command, the disc is taken out and a blank one of the
//                                   same kind put in; the drive tells the change to the command
// Rules apply in the order written; the first that matches a call answers it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/mmc/sense.h"

namespace winhost::mmc {

struct FaultAnswer {
  enum class Kind : uint8_t {
    Sense,
    NoSenseData,
    Status,
    Empty,
    Error,
    Delay,
    Short,
    Patch,
    AnotherMedium
  } kind = Kind::Sense;
  Sense sense;
  uint32_t value = 0;  // status, error code, delay in milliseconds, byte count
  std::vector<std::pair<uint32_t, uint8_t>> patches;
};

struct FaultRule {
  uint8_t opcode = 0;
  bool anyOpcode = false;
  uint32_t first = 1, last = 1;  // calls, inclusive; last 0 means no end
  FaultAnswer answer;
};

struct FaultScript {
  std::vector<FaultRule> rules;
  bool mediumAbsent = false;
  bool removalPrevented = false;
  bool disk = false;
  bool noInterface = false;

  // The answer for the `call`-th call (from 1) of the command, or nothing.
  const FaultAnswer* Match(uint8_t opcode, uint32_t call) const;
};

// Parses a fault script; on a malformed line returns nothing and sets `error` to "line N: why".
std::optional<FaultScript> ParseFaultScript(const std::string& text, std::string* error);

}  // namespace winhost::mmc
