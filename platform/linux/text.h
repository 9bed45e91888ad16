#pragma once
// UTF-8 <-> UTF-16 and Windows-style case-insensitive comparison, for the host layer's own use.
#include <string>
#include <string_view>

namespace winhost {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Length of a NUL-terminated UTF-16 string.
size_t WideLength(const char16_t* text);

// Upper case of one UTF-16 unit as Windows compares names (ASCII and Latin-1 letters).
char16_t UpperUnit(char16_t c);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

}  // namespace winhost
