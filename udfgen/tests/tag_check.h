#pragma once
// Checks a descriptor tag the long way: a bit-by-bit CRC-ITU-T and a plain byte sum, so that the
// check does not share code with the encoder it checks.
#include <gtest/gtest.h>

#include <cstdint>

#include "capture_sink.h"

inline uint16_t BitwiseCrc(const uint8_t* data, size_t count) {
  uint16_t crc = 0;
  for (size_t i = 0; i < count; ++i) {
    crc ^= static_cast<uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

inline uint8_t TagChecksum(const uint8_t* tag) {
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i)
    if (i != 4) sum += tag[i];
  return static_cast<uint8_t>(sum);
}

// A tag with this identifier, location and covered length; checksum and CRC consistent.
inline void ExpectTag(const uint8_t* d, uint16_t id, uint32_t location, uint32_t length) {
  EXPECT_EQ(id, Read16(d)) << "tag identifier";
  EXPECT_EQ(2, Read16(d + 2)) << "descriptor version";
  EXPECT_EQ(TagChecksum(d), d[4]) << "tag checksum";
  EXPECT_EQ(0, Read16(d + 6)) << "serial number";
  EXPECT_EQ(length - 16, Read16(d + 10)) << "CRC length";
  EXPECT_EQ(BitwiseCrc(d + 16, length - 16), Read16(d + 8)) << "descriptor CRC";
  EXPECT_EQ(location, Read32(d + 12)) << "tag location";
}
