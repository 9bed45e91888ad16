#pragma once
// Sense keys and additional sense codes the emulated recorder answers with (SPC-3 4.5.6 and the
// ASC/ASCQ table, with the multimedia additions of MMC-5 Annex F), and the fixed-format sense data.
#include <array>
#include <cstdint>
#include <string>

#include "devices/scsi_target.h"

namespace winhost::mmc {

struct Sense {
  uint8_t key = 0;
  uint8_t asc = 0;
  uint8_t ascq = 0;
  bool hasProgress = false;  // sense-key specific bytes carry a progress indication (SKSV set)
  uint16_t progress = 0;     // out of 65536
  bool operator==(const Sense& o) const { return key == o.key && asc == o.asc && ascq == o.ascq; }
};

constexpr Sense Code(uint8_t key, uint8_t asc, uint8_t ascq) {
  return Sense{key, asc, ascq, false, 0};
}

// Sense keys.
constexpr uint8_t kNoSense = 0x0, kRecoveredError = 0x1, kNotReady = 0x2, kMediumError = 0x3, kHardwareError = 0x4,
                  kIllegalRequest = 0x5, kUnitAttention = 0x6, kAbortedCommand = 0xB;

namespace sense {
constexpr Sense kNone = Code(kNoSense, 0x00, 0x00);
// Not ready (an operation in progress answers 04h with its own ASCQ: 01 becoming ready, 04 format,
// 07 operation, 08 long write).
constexpr Sense kLongWriteInProgress = Code(kNotReady, 0x04, 0x08);
constexpr Sense kNoMediumTrayClosed = Code(kNotReady, 0x3A, 0x01);
constexpr Sense kNoMediumTrayOpen = Code(kNotReady, 0x3A, 0x02);
// Medium errors.
constexpr Sense kLossOfStreaming = Code(kMediumError, 0x0C, 0x09);
// Illegal requests.
constexpr Sense kParameterListLength = Code(kIllegalRequest, 0x1A, 0x00);
constexpr Sense kInvalidOpcode = Code(kIllegalRequest, 0x20, 0x00);
constexpr Sense kLbaOutOfRange = Code(kIllegalRequest, 0x21, 0x00);
constexpr Sense kInvalidWriteAddress = Code(kIllegalRequest, 0x21, 0x02);
constexpr Sense kInvalidFieldInCdb = Code(kIllegalRequest, 0x24, 0x00);
constexpr Sense kInvalidFieldInParameters = Code(kIllegalRequest, 0x26, 0x00);
constexpr Sense kIncompatibleMedium = Code(kIllegalRequest, 0x30, 0x00);
constexpr Sense kCannotWriteIncompatibleFormat = Code(kIllegalRequest, 0x30, 0x05);
constexpr Sense kCannotFormatIncompatibleMedium = Code(kIllegalRequest, 0x30, 0x06);
constexpr Sense kMediumNotFormatted = Code(kIllegalRequest, 0x30, 0x10);
constexpr Sense kCommandSequenceError = Code(kIllegalRequest, 0x2C, 0x00);
constexpr Sense kSavingNotSupported = Code(kIllegalRequest, 0x39, 0x00);
constexpr Sense kMediumRemovalPrevented = Code(kIllegalRequest, 0x53, 0x02);
constexpr Sense kEndOfUserArea = Code(kIllegalRequest, 0x63, 0x00);
// Unit attention.
constexpr Sense kMediumMayHaveChanged = Code(kUnitAttention, 0x28, 0x00);
constexpr Sense kPowerOnReset = Code(kUnitAttention, 0x29, 0x00);
// Aborted: the data phase did not match the command (fewer bytes, or the other way).
constexpr Sense kDataPhaseError = Code(kAbortedCommand, 0x4B, 0x00);
}  // namespace sense

inline Sense WithProgress(Sense s, uint16_t progress) {
  s.hasProgress = true;
  s.progress = progress;
  return s;
}

// "K/ASC/ASCQ" in hexadecimal (2/30/00), as fault scripts and drive settings write sense data.
bool ParseSense(const std::string& text, Sense* s);

// Fixed-format sense data, current error (response code 70h), additional length 10.
std::array<uint8_t, scsi::kSenseLength> FixedSense(const Sense& s);

}  // namespace winhost::mmc
