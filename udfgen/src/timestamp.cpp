#include "primitives.h"

namespace {
constexpr int64_t kTicksPerMinute = 600000000;
}

void BuildTimestamp(FILETIME time, int32_t offsetMinutes, uint8_t* output) {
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
  Put16(output, 0x1000 | (static_cast<uint32_t>(offsetMinutes) & 0x0FFF));
  Put16(output + 2, fields.wYear);
  output[4] = static_cast<uint8_t>(fields.wMonth);
  output[5] = static_cast<uint8_t>(fields.wDay);
  output[6] = static_cast<uint8_t>(fields.wHour);
  output[7] = static_cast<uint8_t>(fields.wMinute);
  output[8] = static_cast<uint8_t>(fields.wSecond);
  output[9] = static_cast<uint8_t>(fields.wMilliseconds / 10);
  output[10] = static_cast<uint8_t>(fields.wMilliseconds % 10 * 10);
  output[11] = 0;
}

bool ReadZoneOffset(int32_t* offsetMinutes) {
  TIME_ZONE_INFORMATION zone;
  const DWORD state = GetTimeZoneInformation(&zone);
  if (state == TIME_ZONE_ID_INVALID) return false;
  // Outside daylight saving time the offset is the plain bias; the standard bias is not added.
  *offsetMinutes = state == TIME_ZONE_ID_DAYLIGHT ? -(zone.Bias + zone.DaylightBias) : -zone.Bias;
  return true;
}
