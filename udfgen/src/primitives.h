#pragma once
// Encoders of the building blocks that every descriptor shares: tags, entity identifiers, character
// set specifications, compressed strings, timestamps and extent descriptors. Each writes into a
// caller-supplied area that is already zero.
#include <windows.h>

#include <cstdint>

#include "byte_order.h"

using CrcTable = uint16_t[256];

// CRC-ITU-T: polynomial 0x1021, initial value 0, no reflection, no final inversion.
void BuildCrcTable(CrcTable table);
uint16_t ComputeCrc(const CrcTable table, const uint8_t* data, uint32_t count);

// Fills the 16-byte tag at the start of a finished descriptor of `length` bytes (at least 16).
void BuildTag(uint8_t* descriptor, uint16_t tagId, uint32_t length, uint32_t location, const CrcTable table);

// OSTA Compressed Unicode of `count` UTF-16 units, cut to whole characters within `maxLength` bytes
// (0: no limit). With a null output it only measures. Returns the length in bytes.
uint32_t EncodeCs0(const WCHAR* units, uint32_t count, uint8_t* output, uint32_t maxLength);
// A fixed field of `size` bytes: the compressed string, then its length in the last byte.
void WriteDstring(uint8_t* field, uint32_t size, const WCHAR* units, uint32_t count);

struct RegidSuffix {
  uint8_t bytes[8];
};
constexpr RegidSuffix kNoSuffix{};
constexpr RegidSuffix kUdfRevisionSuffix{{0x02, 0x01}};
constexpr RegidSuffix kDomainSuffix{{0x02, 0x01, 0x03}};  // revision 1.02, hard and soft write-protect
constexpr const char* kImplementationId = "*Ombrevaltine";
constexpr const char* kDomainId = "*OSTA UDF Compliant";

void WriteRegid(uint8_t* field, const char* identifier, const RegidSuffix& suffix = kNoSuffix);
void WriteCharspec(uint8_t* field);

// A 12-byte local-time timestamp of `time` (UTC), shifted by the zone offset in minutes.
void BuildTimestamp(FILETIME time, int32_t offsetMinutes, uint8_t* output);
// The system's offset from UTC in minutes (daylight saving included when in effect); false when the
// time-zone query fails.
bool ReadZoneOffset(int32_t* offsetMinutes);

// The first 8 bytes shared by extent_ad (absolute sector), short_ad and long_ad (partition block, with
// partition reference 0): a byte length, then the location. The extent type bits of the length stay 0.
inline void WriteExtent(uint8_t* at, uint32_t length, uint32_t location) {
  Put32(at, length);
  Put32(at + 4, location);
}
