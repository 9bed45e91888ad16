#include "primitives.h"

uint32_t EncodeCs0(const WCHAR* units, uint32_t count, uint8_t* output, uint32_t maxLength) {
  uint8_t compressionId = 8;
  for (uint32_t i = 0; i < count; ++i)
    if (units[i] > 0xFF) compressionId = 16;
  const uint32_t bytesPerChar = compressionId / 8;
  uint32_t length = 1 + count * bytesPerChar;
  if (maxLength != 0 && length > maxLength) {
    length = maxLength;
    count = (maxLength - 1) / bytesPerChar;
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
