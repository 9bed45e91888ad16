// Text in a code page to UTF-16: the ANSI code page (Windows-1252) and UTF-8.
#include <windows.h>

#include <string_view>

#include "utf16.h"

namespace {

// Windows-1252 differs from Latin-1 in 0x80-0x9F; its five unassigned bytes map to the same C1 controls
// that Windows gives them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

utf16::String FromWindows1252(std::string_view text) {
  utf16::String wide;
  wide.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    wide.push_back(byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte});
  }
  return wide;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                               int wideLength) {
  if (multiByte == nullptr || multiByteLength == 0 || multiByteLength < -1 || wideLength < 0 ||
      (wideLength > 0 && wide == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (codePage != CP_ACP && codePage != CP_UTF8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (flags != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // A length of -1 takes the text up to and with its terminator.
  const std::string_view text(multiByte, multiByteLength == -1 ? std::char_traits<char>::length(multiByte) + 1
                                                               : static_cast<size_t>(multiByteLength));
  const utf16::String converted = codePage == CP_UTF8 ? utf16::FromUtf8(text) : FromWindows1252(text);
  if (wideLength == 0) return static_cast<int>(converted.size());
  if (converted.size() > static_cast<size_t>(wideLength)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  converted.copy(wide, converted.size());
  return static_cast<int>(converted.size());
}
