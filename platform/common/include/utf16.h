#pragma once
// UTF-16 text helpers shared by every build. On Windows a UTF-16 unit is wchar_t, elsewhere char16_t
// (the host layer's WCHAR), so code that uses Unit/String reads the same on both platforms.
#include <cstddef>
#include <string>
#include <string_view>

namespace utf16 {

#ifdef _WIN32
using Unit = wchar_t;
#else
using Unit = char16_t;
#endif
using String = std::basic_string<Unit>;
using View = std::basic_string_view<Unit>;

// Conversions. Malformed input becomes U+FFFD; nothing is dropped silently.
String FromUtf8(std::string_view text);
std::string ToUtf8(View text);
// False when FromUtf8 would replace something of `text` (input to refuse rather than store changed).
bool IsValidUtf8(std::string_view text);

// One byte of 8-bit text in the Windows-1252 code page (the Western code page of Windows): 0x80 to 0x9F
// are the code page's own characters, the five it leaves undefined their C1 control codes as Windows
// maps them; every other byte is its Latin-1 character.
Unit FromCp1252(unsigned char byte);
String FromCp1252(std::string_view bytes);

// Length of a NUL-terminated string (0 for a null pointer).
std::size_t Length(const Unit* text);

// Upper case of one unit as Windows compares file, variable and key names: ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width Latin letters; every other unit is its own upper case.
Unit ToUpper(Unit c);
String ToUpper(View text);

// Ordinal comparison of the upper-cased texts: negative, 0 or positive.
int CompareIgnoreCase(View a, View b);
bool EqualIgnoreCase(View a, View b);

}  // namespace utf16
