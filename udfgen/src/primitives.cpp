#include "primitives.h"

#include <cstring>

#include "names.h"

void BuildCrcTable(CrcTable table) {
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t entry = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit)
      entry = static_cast<uint16_t>((entry & 0x8000) ? (entry << 1) ^ 0x1021 : entry << 1);
    table[i] = entry;
  }
}

uint16_t ComputeCrc(const CrcTable table, const uint8_t* data, uint32_t count) {
  uint16_t crc = 0;
  for (uint32_t i = 0; i < count; ++i) crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}

void BuildTag(uint8_t* descriptor, uint16_t tagId, uint32_t length, uint32_t location, const CrcTable table) {
  auto& tag = *reinterpret_cast<DescriptorTag*>(descriptor);
  tag.identifier = tagId;
  tag.version = 2;  // descriptor version of ECMA-167 second edition
  tag.checksum = 0;
  tag.reserved = 0;
  tag.serialNumber = 0;
  const uint32_t crcLength = length - sizeof(DescriptorTag);
  tag.crc = ComputeCrc(table, descriptor + sizeof(DescriptorTag), crcLength);
  tag.crcLength = static_cast<uint16_t>(crcLength);
  tag.location = location;
  uint8_t sum = 0;
  for (uint32_t i = 0; i < sizeof(DescriptorTag); ++i) sum = static_cast<uint8_t>(sum + descriptor[i]);
  tag.checksum = sum;
}

uint32_t EncodeCs0(const WCHAR* units, uint32_t count, uint8_t* output, uint32_t maxLength) {
  uint8_t compressionId = 8;
  for (uint32_t i = 0; i < count; ++i)
    if (units[i] > 0xFF) compressionId = 16;
  const uint32_t bytesPerChar = compressionId / 8;
  uint32_t length = 1 + count * bytesPerChar;
  if (maxLength != 0 && length > maxLength) {
    length = maxLength;
    count = (maxLength - 1) / bytesPerChar;
    // A surrogate pair is kept whole or left out, and the unit left out is no part of the string.
    if (const uint32_t whole = CutOutsidePair(units, count); whole < count) {
      count = whole;
      length = 1 + count * bytesPerChar;
    }
  }
  if (output != nullptr) {
    *output++ = compressionId;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t unit = units[i];
      if (compressionId == 16) *output++ = static_cast<uint8_t>(unit >> 8);
      *output++ = static_cast<uint8_t>(unit);
    }
  }
  return length;
}

void WriteDstring(uint8_t* field, uint32_t size, const WCHAR* units, uint32_t count) {
  field[size - 1] = static_cast<uint8_t>(EncodeCs0(units, count, field, size - 1));
}

void WriteRegid(EntityId& field, const char* identifier, const RegidSuffix& suffix) {
  field.flags = 0;
  // At most 22 characters, so the 23rd byte of the identifier always stays 0.
  for (size_t i = 0; i < sizeof field.identifier - 1 && identifier[i] != '\0'; ++i) field.identifier[i] = identifier[i];
  std::memcpy(field.suffix, suffix.bytes, sizeof field.suffix);
}

void WriteCharspec(CharSpec& field) {
  static const char kCs0Info[] = "OSTA Compressed Unicode";
  field.type = 0;  // CS0
  std::memcpy(field.information, kCs0Info, sizeof kCs0Info - 1);
}

void BuildTimestamp(FILETIME time, int32_t offsetMinutes, Timestamp& output) {
  constexpr int64_t kTicksPerMinute = 600000000;
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  ticks.QuadPart += static_cast<uint64_t>(int64_t{offsetMinutes} * kTicksPerMinute);
  FILETIME local;
  local.dwLowDateTime = ticks.LowPart;
  local.dwHighDateTime = ticks.HighPart;
  SYSTEMTIME fields;
  if (!FileTimeToSystemTime(&local, &fields)) {
    fields = SYSTEMTIME{};
    fields.wYear = 1970;
    fields.wMonth = 1;
    fields.wDay = 1;
  }
  // Type 1 (local time) with the offset as a 12-bit two's complement number.
  output.typeAndTimeZone = static_cast<uint16_t>(0x1000 | (static_cast<uint32_t>(offsetMinutes) & 0x0FFF));
  output.year = fields.wYear;
  output.month = static_cast<uint8_t>(fields.wMonth);
  output.day = static_cast<uint8_t>(fields.wDay);
  output.hour = static_cast<uint8_t>(fields.wHour);
  output.minute = static_cast<uint8_t>(fields.wMinute);
  output.second = static_cast<uint8_t>(fields.wSecond);
  output.centiseconds = static_cast<uint8_t>(fields.wMilliseconds / 10);
  output.hundredsOfMicroseconds = static_cast<uint8_t>(fields.wMilliseconds % 10 * 10);
  output.microseconds = 0;
}

bool ReadZoneOffset(int32_t* offsetMinutes) {
  TIME_ZONE_INFORMATION zone;
  const DWORD state = GetTimeZoneInformation(&zone);
  if (state == TIME_ZONE_ID_INVALID) return false;
  // Outside daylight saving time the offset is the plain bias; the standard bias is not added.
  *offsetMinutes = state == TIME_ZONE_ID_DAYLIGHT ? -(zone.Bias + zone.DaylightBias) : -zone.Bias;
  return true;
}
