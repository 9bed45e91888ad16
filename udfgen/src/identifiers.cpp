#include <cstring>

#include "primitives.h"

void WriteRegid(uint8_t* field, const char* identifier, const RegidSuffix& suffix) {
  field[0] = 0;  // flags
  // At most 22 characters, so the 23rd byte of the identifier always stays 0.
  for (size_t i = 0; i < 22 && identifier[i] != '\0'; ++i) field[1 + i] = static_cast<uint8_t>(identifier[i]);
  std::memcpy(field + 24, suffix.bytes, sizeof suffix.bytes);
}

void WriteCharspec(uint8_t* field) {
  static const char kCs0Info[] = "OSTA Compressed Unicode";
  field[0] = 0;  // CS0
  std::memcpy(field + 1, kCs0Info, sizeof kCs0Info - 1);
}
