#include "names.h"

#include <cstring>

uint32_t ShortenName(const KyUdfChar* units, uint32_t count, KyUdfChar* shortened) {
  uint32_t limit = kMaxNameUnits;
  for (uint32_t i = 0; i < count; ++i)
    if (units[i] > 0xFF) limit = kMaxNameUnits / 2;
  if (count <= limit) return count;
  uint32_t dot = count;
  for (uint32_t i = count; i > 0; --i)
    if (units[i - 1] == '.') {
      dot = i - 1;
      break;
    }
  const uint32_t extension = count - dot;
  if (dot < count && extension < limit) {
    const uint32_t head = CutOutsidePair(units, limit - extension);
    std::memcpy(shortened, units, head * sizeof(KyUdfChar));
    std::memcpy(shortened + head, units + dot, extension * sizeof(KyUdfChar));
    return head + extension;
  }
  const uint32_t kept = CutOutsidePair(units, limit);
  std::memcpy(shortened, units, kept * sizeof(KyUdfChar));
  return kept;
}
