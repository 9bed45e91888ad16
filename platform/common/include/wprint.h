#pragma once
// printf-style output of UTF-16 text, the same on every build. Conversions: %ws a UTF-16 string,
// %s a narrow (UTF-8) string, %c a UTF-16 unit, %d/%i signed, %u unsigned, %x/%X hexadecimal, %%;
// flags '-' and '0', a width, and the length modifiers l, ll and I64. The text reaches the stream as UTF-8.
#include <cstdarg>
#include <cstdio>

#include "utf16.h"

namespace utf16 {

String FormatV(const Unit* format, va_list args);
String Format(const Unit* format, ...);

// Writes the formatted text to the stream; returns the number of UTF-8 bytes written, or -1.
int PrintV(std::FILE* stream, const Unit* format, va_list args);
int Print(std::FILE* stream, const Unit* format, ...);

}  // namespace utf16
