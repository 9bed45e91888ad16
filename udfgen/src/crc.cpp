#include "primitives.h"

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
  for (uint32_t i = 0; i < count; ++i)
    crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}
