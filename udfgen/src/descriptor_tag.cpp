#include "primitives.h"

void BuildTag(uint8_t* descriptor, uint16_t tagId, uint32_t length, uint32_t location, const CrcTable table) {
  Put16(descriptor, tagId);
  Put16(descriptor + 2, 2);  // descriptor version of ECMA-167 second edition
  descriptor[4] = 0;
  descriptor[5] = 0;
  Put16(descriptor + 6, 0);  // serial number
  const uint32_t crcLength = length - 16;
  Put16(descriptor + 8, ComputeCrc(table, descriptor + 16, crcLength));
  Put16(descriptor + 10, crcLength);
  Put32(descriptor + 12, location);
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i) sum = static_cast<uint8_t>(sum + descriptor[i]);
  descriptor[4] = sum;
}
