#pragma once
// Encoders of the building blocks that every descriptor shares: tags with their CRC, compressed
// strings and dstrings, entity identifiers, character set specifications, timestamps and extent
// descriptors. Each fills fields of an on-disc structure that is already zero.
#include <windows.h>

#include <cstdint>

#include "ondisc.h"

using CrcTable = uint16_t[256];

// What the encoders need besides a descriptor's own fields, made once per generator.
struct Encoding {
  CrcTable crcTable;
  int32_t zoneOffset = 0;  // minutes east of UTC, for every timestamp of the volume
};

// CRC-ITU-T: polynomial 0x1021, initial value 0, no reflection, no final inversion.
void BuildCrcTable(CrcTable table);
uint16_t ComputeCrc(const CrcTable table, const uint8_t* data, uint32_t count);

// Fills the tag at the start of a finished descriptor of `length` bytes (at least 16): the CRC of
// the bytes after the tag, then the checksum of the tag itself. Always the last step of a descriptor.
void BuildTag(uint8_t* descriptor, uint16_t tagId, uint32_t length, uint32_t location, const CrcTable table);
template <typename Descriptor>
void FinishDescriptor(Descriptor& descriptor, TagId tagId, uint32_t length, uint32_t location,
                      const Encoding& encoding) {
  BuildTag(reinterpret_cast<uint8_t*>(&descriptor), tagId, length, location, encoding.crcTable);
}

// OSTA Compressed Unicode of `count` UTF-16 units, cut to whole characters within `maxLength` bytes
// (0: no limit). With a null output it only measures. Returns the length in bytes.
uint32_t EncodeCs0(const WCHAR* units, uint32_t count, uint8_t* output, uint32_t maxLength);
// A dstring field of `size` bytes: the compressed string, then its length in the last byte.
void WriteDstring(uint8_t* field, uint32_t size, const WCHAR* units, uint32_t count);
template <uint32_t Size>
void WriteDstring(uint8_t (&field)[Size], const WCHAR* units, uint32_t count) {
  WriteDstring(field, Size, units, count);
}

struct RegidSuffix {
  uint8_t bytes[8];
};
constexpr RegidSuffix kNoSuffix{};
constexpr RegidSuffix kUdfRevisionSuffix{{0x02, 0x01}};   // UDF revision 1.02
constexpr RegidSuffix kDomainSuffix{{0x02, 0x01, 0x03}};  // revision 1.02, hard and soft write-protect
constexpr const char* kImplementationId = "*Ombrevaltine";
constexpr const char* kDomainId = "*OSTA UDF Compliant";
constexpr const char* kLvInfoId = "*UDF LV Info";
constexpr const char* kPartitionContentsId = "+NSR02";
constexpr uint16_t kUdfRevision = 0x0102;

void WriteRegid(EntityId& field, const char* identifier, const RegidSuffix& suffix = kNoSuffix);
void WriteCharspec(CharSpec& field);

// A local-time timestamp of `time` (UTC), shifted by the zone offset in minutes.
void BuildTimestamp(FILETIME time, int32_t offsetMinutes, Timestamp& output);
// The system's offset from UTC in minutes (daylight saving included when in effect); false when the
// time-zone query fails.
bool ReadZoneOffset(int32_t* offsetMinutes);

inline void WriteExtent(ExtentAd& extent, uint32_t length, uint32_t sector) {
  extent.length = length;
  extent.location = sector;
}
inline void WriteExtent(ShortAd& extent, uint32_t length, uint32_t block) {
  extent.length = length;
  extent.position = block;
}
// In partition 0.
inline void WriteExtent(LongAd& extent, uint32_t length, uint32_t block) {
  extent.length = length;
  extent.location.block = block;
}
