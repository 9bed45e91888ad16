#pragma once
// Multi-byte fields of SCSI commands and answers are big-endian.
#include <cstdint>

inline uint32_t Big16(const uint8_t* at) {
  return uint32_t{at[0]} << 8 | at[1];
}
inline uint32_t Big24(const uint8_t* at) {
  return uint32_t{at[0]} << 16 | Big16(at + 1);
}
inline uint32_t Big32(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | Big24(at + 1);
}

inline void PutBig16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}
inline void PutBig24(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 16);
  PutBig16(at + 1, value);
}
inline void PutBig32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  PutBig24(at + 1, value);
}
