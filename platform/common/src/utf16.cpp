#include "utf16.h"

namespace utf16 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 characters 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendCodePoint(String& out, char32_t cp) {
  if (cp >= 0x10000 && cp <= 0x10FFFF) {
    cp -= 0x10000;
    out.push_back(static_cast<Unit>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<Unit>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<Unit>(cp));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD and sets *malformed.
String Decode(std::string_view text, bool* malformed) {
  String out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (len == 1) {
      out.push_back(lead);
      ++i;
      continue;
    }
    char32_t cp = kReplacement;
    std::size_t used = 1;
    if (len > 1 && i + len <= text.size()) {
      char32_t value = lead & (0x7F >> len);
      std::size_t k = 1;
      for (; k < len; ++k) {
        const auto cont = static_cast<unsigned char>(text[i + k]);
        if ((cont >> 6) != 0x2) break;
        value = (value << 6) | (cont & 0x3F);
      }
      static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
      if (k == len) {
        used = len;
        const bool valid = value >= kMinimum[len] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        if (valid) {
          cp = value;
        } else {
          *malformed = true;
        }
      } else {
        used = k;
        *malformed = true;
      }
    } else {
      *malformed = true;
    }
    AppendCodePoint(out, cp);
    i += used;
  }
  return out;
}

}  // namespace

Unit FromCp1252(unsigned char byte) {
  return static_cast<Unit>(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte);
}

String FromCp1252(std::string_view bytes) {
  String text;
  text.reserve(bytes.size());
  for (char b : bytes) text.push_back(FromCp1252(static_cast<unsigned char>(b)));
  return text;
}

String FromUtf8(std::string_view text) {
  bool malformed = false;
  return Decode(text, &malformed);
}

bool IsValidUtf8(std::string_view text) {
  bool malformed = false;
  Decode(text, &malformed);
  return !malformed;
}

std::string ToUtf8(View text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = static_cast<char16_t>(text[i]);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
      const char32_t low = static_cast<char16_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;  // an unpaired surrogate
    AppendUtf8(out, cp);
  }
  return out;
}

std::size_t Length(const Unit* text) {
  if (!text) return 0;
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

Unit ToUpper(Unit unit) {
  const char16_t c = static_cast<char16_t>(unit);
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<Unit>(c - 0x20) : unit;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<Unit>(c - 0x20);
  if (c == 0xFF) return static_cast<Unit>(0x178);
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs capital and small letters; the pairing switches parity at U+0139 and U+0179.
    const bool pairedEvenOdd = (c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177);
    const bool pairedOddEven = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (pairedEvenOdd && (c & 1)) return static_cast<Unit>(c - 1);
    if (pairedOddEven && !(c & 1)) return static_cast<Unit>(c - 1);
    return unit;
  }
  if (c >= 0x3B1 && c <= 0x3C9) return static_cast<Unit>(c == 0x3C2 ? 0x3A3 : c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<Unit>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<Unit>(c - 0x50);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<Unit>(c - 0x20);
  return unit;
}

String ToUpper(View text) {
  String out(text);
  for (auto& c : out) c = ToUpper(c);
  return out;
}

int CompareIgnoreCase(View a, View b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<char16_t>(ToUpper(a[i]));
    const auto y = static_cast<char16_t>(ToUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualIgnoreCase(View a, View b) { return a.size() == b.size() && CompareIgnoreCase(a, b) == 0; }

}  // namespace utf16
