#pragma once
// How a name is recorded in a File Identifier: shortened to what one identifier holds. Shared with
// udfimage, which tells its user before it starts which source names would end up equal.
#include <cstdint>

#include "tamberlin/Tamberlin.h"

// A File Identifier holds at most 255 bytes of compressed name: 254 units of one byte, or 127 units
// when any unit is above 0xFF.
constexpr uint32_t kMaxNameUnits = 254;

// Where a string cut after `count` of its units ends so that the cut does not split a surrogate pair:
// one unit earlier when it would. The string is longer than `count` units.
inline uint32_t CutOutsidePair(const KyUdfChar* units, uint32_t count) {
  const auto high = [](uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto low = [](uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  return count > 0 && high(units[count - 1]) && low(units[count]) ? count - 1 : count;
}

// Returns the number of units of the name as it is recorded. When that is fewer than `count`, the
// shortened name (the start of the name and its last extension, if shorter than the limit; a
// surrogate pair is kept whole or left out, so it may be one unit shorter) has been written to
// `shortened`, which has room for kMaxNameUnits units.
uint32_t ShortenName(const KyUdfChar* units, uint32_t count, KyUdfChar* shortened);
