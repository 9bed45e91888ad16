/*
 * Decodes a raw SCSI command block into a Cdb: the operation, its fields, and the direction and
 * length of its data. ParseCdb looks the opcode up in a table, checks the control byte at the end
 * of the block, then lets a case for the operation pick out fields and refuse unsupported ones
 * with a sense value. The same table gives CommandName its text and OpcodeOfName its reverse
 * lookup. ParseCdb is given no length, so its caller must provide at least CdbLengthOf(opcode)
 * readable bytes.
 */
#include "devices/mmc/cdb.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace winhost::mmc {
namespace {

using scsi::Direction;

// Multi-byte CDB fields are big-endian: bytes 08 00 give 2048.
uint16_t Be16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
// The casts come before the shifts because a byte of 0x80 or more shifted left by 24 would not fit
// a signed int.
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct Known {
  uint8_t opcode;
  Op op;
  const char* name;
};

// Read and Write each have two rows, for the 10-byte and 12-byte forms, so an Op alone does not
// tell the CDB's layout. An opcode without a row is refused as invalid. A new row also needs a
// case in ParseCdb, or the command is accepted with its fields undecoded.
constexpr Known kCommands[] = {
    {0x00, Op::TestUnitReady, "TEST UNIT READY"},
    {0x01, Op::RezeroUnit, "REZERO UNIT"},
    {0x03, Op::RequestSense, "REQUEST SENSE"},
    {0x04, Op::FormatUnit, "FORMAT UNIT"},
    {0x12, Op::Inquiry, "INQUIRY"},
    {0x1B, Op::StartStopUnit, "START STOP UNIT"},
    {0x1E, Op::PreventAllowMediumRemoval, "PREVENT ALLOW MEDIUM REMOVAL"},
    {0x23, Op::ReadFormatCapacities, "READ FORMAT CAPACITIES"},
    {0x25, Op::ReadCapacity, "READ CAPACITY"},
    {0x28, Op::Read, "READ(10)"},
    {0x2A, Op::Write, "WRITE(10)"},
    {0x35, Op::SynchronizeCache, "SYNCHRONIZE CACHE"},
    {0x43, Op::ReadTocPmaAtip, "READ TOC/PMA/ATIP"},
    {0x46, Op::GetConfiguration, "GET CONFIGURATION"},
    {0x4A, Op::GetEventStatusNotification, "GET EVENT STATUS NOTIFICATION"},
    {0x51, Op::ReadDiscInformation, "READ DISC INFORMATION"},
    {0x52, Op::ReadTrackInformation, "READ TRACK INFORMATION"},
    {0x53, Op::ReserveTrack, "RESERVE TRACK"},
    {0x54, Op::SendOpcInformation, "SEND OPC INFORMATION"},
    {0x55, Op::ModeSelect10, "MODE SELECT(10)"},
    {0x5A, Op::ModeSense10, "MODE SENSE(10)"},
    {0x5B, Op::CloseTrackSession, "CLOSE TRACK/SESSION"},
    {0x5C, Op::ReadBufferCapacity, "READ BUFFER CAPACITY"},
    {0xA1, Op::Blank, "BLANK"},
    {0xA8, Op::Read, "READ(12)"},
    {0xAA, Op::Write, "WRITE(12)"},
    {0xAC, Op::GetPerformance, "GET PERFORMANCE"},
    {0xBB, Op::SetCdSpeed, "SET CD SPEED"},
    {0xBD, Op::MechanismStatus, "MECHANISM STATUS"},
};

const Known* Find(uint8_t opcode) {
  for (const Known& k : kCommands) {
    if (k.opcode == opcode) return &k;
  }
  return nullptr;
}

// Transfer lengths of reads and writes are counted in blocks of this many bytes.
constexpr uint32_t kBlock = 2048;

}  // namespace

// The top three bits of the opcode are its group, which sets the length: 0x28 is in group 1 and
// takes 10 bytes, 0xA8 in group 5 and takes 12.
std::size_t CdbLengthOf(uint8_t opcode) {
  switch (opcode >> 5) {
    case 0:
      return 6;
    case 1:
    case 2:
      return 10;
    case 4:
      return 16;
    case 5:
      return 12;
    default:
      return 10;  // groups 3, 6 and 7 are reserved or vendor specific
  }
}

// Returns no value when the command is accepted. `out` is assigned only at the very end, so a
// refused command leaves it as it was.
std::optional<Sense> ParseCdb(const uint8_t* b, Cdb* out) {
  const Known* known = Find(b[0]);
  if (!known) return sense::kInvalidOpcode;
  Cdb c;
  c.op = known->op;
  c.opcode = b[0];
  // The control byte ends every CDB: NACA (bit 2) and the obsolete link bit (bit 0) are not
  // supported by an ATAPI drive (SPC-3 4.3.5.1).
  if (b[CdbLengthOf(b[0]) - 1] & 0x05) return sense::kInvalidFieldInCdb;
  // A zero length is a valid request that moves no data, so it becomes Direction::None rather than
  // an error.
  const auto in = [&](uint32_t length) {
    c.direction = length ? Direction::In : Direction::None;
    c.length = length;
  };
  const auto outBytes = [&](uint32_t length) {
    c.direction = length ? Direction::Out : Direction::None;
    c.length = length;
  };

  switch (c.op) {
    case Op::TestUnitReady:
    case Op::RezeroUnit:
      break;
    case Op::RequestSense:
      if (b[1] & 0x01) return sense::kInvalidFieldInCdb;  // descriptor format sense: fixed format only
      in(b[4]);
      break;
    case Op::FormatUnit:
      // FmtData must be set, format code 001b (MMC-5 FORMAT UNIT): a parameter list of a 4-byte header
      // and one 8-byte format descriptor follows.
      c.flag = (b[1] & 0x10) != 0;
      c.flag2 = (b[1] & 0x08) != 0;
      // Of the low three bits only 1 passes: 0x11 in byte 1 is accepted, 0x17 is not. The CDB
      // carries no list length, hence the fixed 12 bytes.
      if (!c.flag || (b[1] & 0x07) != 1) return sense::kInvalidFieldInCdb;
      outBytes(12);
      break;
    case Op::Inquiry:
      c.flag = (b[1] & 0x01) != 0;
      c.type = b[2];
      // A page code has meaning only when the vital product data bit is set; standard inquiry must
      // leave it zero.
      if (!c.flag && c.type != 0) return sense::kInvalidFieldInCdb;
      in(Be16(b + 3));
      break;
    case Op::StartStopUnit:
      c.immediate = (b[1] & 0x01) != 0;
      c.loadEject = (b[4] & 0x02) != 0;
      c.start = (b[4] & 0x01) != 0;
      // A power condition and a tray movement cannot be asked for together: 0x02 in byte 4 ejects,
      // 0x30 sets condition 3, and 0x32 is refused.
      if ((b[4] >> 4) != 0 && c.loadEject) return sense::kInvalidFieldInCdb;
      c.type = b[4] >> 4;  // power condition
      break;
    case Op::PreventAllowMediumRemoval:
      c.prevent = b[4] & 0x03;
      break;
    case Op::ReadFormatCapacities:
      in(Be16(b + 7));
      break;
    case Op::ReadCapacity:
      // This CDB has no allocation length; the reply is always 8 bytes.
      in(8);
      break;
    case Op::Read:
    case Op::Write: {
      // The 12-byte form has a 32-bit block count from byte 6, the 10-byte form a 16-bit one from
      // byte 7.
      const bool twelve = b[0] >= 0xA0;
      c.lba = Be32(b + 2);
      c.blocks = twelve ? Be32(b + 6) : Be16(b + 7);
      // A transfer of more than 4 GiB cannot be described by one request.
      if (uint64_t(c.blocks) * kBlock > 0xFFFFFFFFu) return sense::kInvalidFieldInCdb;
      // The check above leaves at most 0x1FFFFF blocks, or 4,294,965,248 bytes, so these 32-bit
      // products cannot wrap.
      if (c.op == Op::Read) {
        in(c.blocks * kBlock);
      } else {
        outBytes(c.blocks * kBlock);
      }
      break;
    }
    case Op::SynchronizeCache:
      // The immediate bit moves between commands: bit 1 here, bit 0 in START STOP UNIT and CLOSE
      // TRACK/SESSION, bit 4 in BLANK.
      c.immediate = (b[1] & 0x02) != 0;
      c.lba = Be32(b + 2);
      c.blocks = Be16(b + 7);
      break;
    case Op::ReadTocPmaAtip:
      c.flag = (b[1] & 0x02) != 0;
      c.type = b[2] & 0x0F;
      c.feature = b[6];
      // Formats 0 to 2 are the table of contents, session information and the full TOC; the PMA
      // and ATIP formats, 3 and 4, are refused.
      if (c.type > 2) return sense::kInvalidFieldInCdb;
      in(Be16(b + 7));
      break;
    case Op::GetConfiguration:
      c.type = b[1] & 0x03;
      if (c.type == 3) return sense::kInvalidFieldInCdb;
      c.feature = Be16(b + 2);
      in(Be16(b + 7));
      break;
    case Op::GetEventStatusNotification:
      // Only polled operation (MMC-5 GET EVENT STATUS NOTIFICATION: an ATAPI drive refuses Polled = 0).
      if (!(b[1] & 0x01)) return sense::kInvalidFieldInCdb;
      c.type = b[4];
      in(Be16(b + 7));
      break;
    case Op::ReadDiscInformation:
      c.type = b[1] & 0x07;
      if (c.type != 0) return sense::kInvalidFieldInCdb;  // standard disc information only
      in(Be16(b + 7));
      break;
    case Op::ReadTrackInformation:
      c.type = b[1] & 0x03;
      if (c.type == 3 || (b[1] & 0x04)) return sense::kInvalidFieldInCdb;
      // Depending on the type, this is a block address, a track number or a session number.
      c.lba = Be32(b + 2);
      in(Be16(b + 7));
      break;
    case Op::ReserveTrack:
      if (b[1] & 0x01) return sense::kInvalidFieldInCdb;  // reservation by size only (ARSV = 0)
      c.blocks = Be32(b + 5);
      break;
    case Op::SendOpcInformation:
      c.flag = (b[1] & 0x01) != 0;
      outBytes(Be16(b + 7));
      break;
    case Op::ModeSelect10:
      // Page format (PF) is required, saved pages (SP) are not supported.
      if (!(b[1] & 0x10) || (b[1] & 0x01)) return sense::kInvalidFieldInCdb;
      outBytes(Be16(b + 7));
      break;
    case Op::ModeSense10:
      c.flag = (b[1] & 0x08) != 0;
      // Byte 2 holds two fields: 0x85 means page control 2 and page 5.
      c.pageControl = b[2] >> 6;
      c.page = b[2] & 0x3F;
      if (b[3] != 0) return sense::kInvalidFieldInCdb;  // no subpages
      in(Be16(b + 7));
      break;
    case Op::CloseTrackSession:
      c.immediate = (b[1] & 0x01) != 0;
      c.type = b[2] & 0x07;
      c.feature = Be16(b + 4);
      break;
    case Op::ReadBufferCapacity:
      if (b[1] & 0x01) return sense::kInvalidFieldInCdb;  // block reporting is not supported
      in(Be16(b + 7));
      break;
    case Op::Blank:
      c.immediate = (b[1] & 0x10) != 0;
      c.type = b[1] & 0x07;
      c.lba = Be32(b + 2);
      if (c.type > 1) return sense::kInvalidFieldInCdb;  // blank the disc, or minimally
      break;
    case Op::GetPerformance:
      c.type = b[10];
      c.lba = Be32(b + 2);
      // The reply length is derived from this count: one descriptor gives 24 bytes, and the
      // maximum of 65,535 gives 1,048,568, well inside 32 bits.
      c.blocks = Be16(b + 8);  // maximum number of descriptors
      if (c.type != 0x03 && c.type != 0x00) return sense::kInvalidFieldInCdb;
      // An 8-byte header and 16-byte descriptors, performance (type 0) or write speed (type 3).
      in(8 + 16 * c.blocks);
      break;
    case Op::SetCdSpeed:
      c.rotation = b[1] & 0x03;
      if (c.rotation > 1) return sense::kInvalidFieldInCdb;
      c.readSpeed = Be16(b + 2);
      c.writeSpeed = Be16(b + 4);
      break;
    case Op::MechanismStatus:
      // The allocation length sits at bytes 8 and 9 here, not at 7 and 8 as in the 10-byte
      // commands.
      in(Be16(b + 8));
      break;
  }
  *out = c;
  return std::nullopt;
}

// Never returns null, and the text is a literal that needs no freeing.
const char* CommandName(uint8_t opcode) {
  const Known* k = Find(opcode);
  return k ? k->name : "unknown command";
}

// Accepts a hexadecimal opcode or a command name, and returns -1 for neither. A number is checked
// for range only, not against the table: "0x2A" gives 42, "0x1FF" and a bare "0x" give -1.
int OpcodeOfName(const char* name) {
  if (name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    char* end = nullptr;
    const long v = std::strtol(name + 2, &end, 16);
    return *end == '\0' && end != name + 2 && v >= 0 && v <= 0xFF ? static_cast<int>(v) : -1;
  }
  // Names compare on their letters and digits only, ignoring case: "WRITE(10)", "write10", "Write_10".
  const auto squeeze = [](const char* s) {
    std::string r;
    for (; *s; ++s) {
      if (std::isalnum(static_cast<unsigned char>(*s)))
        r += static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
    }
    return r;
  };
  const std::string wanted = squeeze(name);
  // The whole squeezed name must match, so "write" finds nothing while "write12" gives 0xAA.
  for (const Known& k : kCommands) {
    if (squeeze(k.name) == wanted) return k.opcode;
  }
  return -1;
}

}  // namespace winhost::mmc
