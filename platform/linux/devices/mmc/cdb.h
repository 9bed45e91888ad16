#pragma once
// The command descriptor blocks the emulated recorder understands, taken apart and checked the way
// a drive checks them: an unknown operation code is refused with ILLEGAL REQUEST / INVALID COMMAND
// OPERATION CODE, a field the command does not allow (a reserved value, a flag in the control
// byte) with INVALID FIELD IN CDB. The layouts are those of SPC-3 (INQUIRY, MODE SENSE/SELECT(10),
// REQUEST SENSE, TEST UNIT READY, PREVENT ALLOW MEDIUM REMOVAL), SBC-2 (START STOP UNIT, READ(10),
// WRITE(10), SYNCHRONIZE CACHE, READ CAPACITY, REZERO UNIT) and MMC-5 clause 6 (the rest).
#include <cstddef>
#include <cstdint>
#include <optional>

#include "devices/mmc/sense.h"
#include "devices/scsi_target.h"

namespace winhost::mmc {

enum class Op : uint8_t {
  TestUnitReady,
  RezeroUnit,
  RequestSense,
  FormatUnit,
  Inquiry,
  StartStopUnit,
  PreventAllowMediumRemoval,
  ReadFormatCapacities,
  ReadCapacity,
  Read,
  Write,
  SynchronizeCache,
  ReadTocPmaAtip,
  GetConfiguration,
  GetEventStatusNotification,
  ReadDiscInformation,
  ReadTrackInformation,
  ReserveTrack,
  SendOpcInformation,
  ModeSelect10,
  ModeSense10,
  CloseTrackSession,
  ReadBufferCapacity,
  Blank,
  GetPerformance,
  SetCdSpeed,
  MechanismStatus,
};

// A command taken apart. Only the fields of the command's own kind are set; `length` is the number
// of bytes its data phase moves in `direction` (allocation length, parameter list length, or blocks
// times 2048).
struct Cdb {
  Op op = Op::TestUnitReady;
  uint8_t opcode = 0;
  scsi::Direction direction = scsi::Direction::None;
  uint32_t length = 0;
  uint32_t lba = 0;     // READ, WRITE, SYNCHRONIZE CACHE, BLANK; track or session number for READ TRACK INFORMATION
  uint32_t blocks = 0;  // READ, WRITE; reservation size for RESERVE TRACK
  bool immediate = false;
  uint8_t type = 0;      // GET CONFIGURATION RT, READ TRACK INFORMATION address type, READ DISC INFORMATION
                         // data type, CLOSE function, BLANK type, GET PERFORMANCE type, TOC format,
                         // INQUIRY page, event classes
  uint16_t feature = 0;  // GET CONFIGURATION starting feature; CLOSE TRACK/SESSION track number
  uint8_t page = 0;      // MODE SENSE page code
  uint8_t pageControl = 0;
  bool flag = false;   // INQUIRY EVPD, SEND OPC DoOpc, MODE SENSE DBD, READ TOC MSF, FORMAT UNIT FmtData
  bool flag2 = false;  // FORMAT UNIT CmpList
  bool loadEject = false, start = false;   // START STOP UNIT
  uint8_t prevent = 0;                     // PREVENT ALLOW MEDIUM REMOVAL
  uint8_t rotation = 0;                    // SET CD SPEED rotational control
  uint16_t readSpeed = 0, writeSpeed = 0;  // SET CD SPEED, kB/s (0xFFFF: the fastest)
};

// The length of a CDB by its operation code's group (SPC-3 4.3.4.1): 6, 10, 12 or 16 bytes.
std::size_t CdbLengthOf(uint8_t opcode);

// Takes a CDB apart. `cdb` holds 16 bytes (zero past the length the host gave). Returns the sense
// a drive answers a malformed CDB with, or nothing when `out` holds the command.
std::optional<Sense> ParseCdb(const uint8_t* cdb, Cdb* out);

// The name of a command, for logs and fault scripts: "WRITE(10)", "READ DISC INFORMATION", ...
const char* CommandName(uint8_t opcode);
// The operation code of a name ("WRITE(10)", "WRITE10", "write_10", "0x2A"); -1 when unknown.
int OpcodeOfName(const char* name);

}  // namespace winhost::mmc
