#include "wprint.h"

#include <cstdint>

#include "wtext.h"

namespace utf16 {
namespace {

struct Conversion {
  bool left = false;
  bool zero = false;
  int width = 0;
  int size = 0;  // 0 int, 1 long, 2 long long
};

void Pad(String& out, const String& body, const Conversion& conv, std::size_t signLength = 0) {
  const std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
  if (body.size() >= width) {
    out += body;
  } else if (conv.left) {
    out += body;
    out.append(width - body.size(), Unit(' '));
  } else if (conv.zero) {
    out.append(body, 0, signLength);
    out.append(width - body.size(), Unit('0'));
    out.append(body, signLength);
  } else {
    out.append(width - body.size(), Unit(' '));
    out += body;
  }
}

String Digits(std::uint64_t value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  Unit buffer[24];
  int n = 0;
  do {
    buffer[n++] = static_cast<Unit>(digits[value % base]);
    value /= base;
  } while (value);
  String s;
  while (n) s.push_back(buffer[--n]);
  return s;
}

std::int64_t SignedArg(va_list& args, int size) {
  if (size == 2) return va_arg(args, long long);
  if (size == 1) return va_arg(args, long);
  return va_arg(args, int);
}

std::uint64_t UnsignedArg(va_list& args, int size) {
  if (size == 2) return va_arg(args, unsigned long long);
  if (size == 1) return va_arg(args, unsigned long);
  return va_arg(args, unsigned int);
}

}  // namespace

String FormatV(const Unit* format, va_list input) {
  va_list args;
  va_copy(args, input);
  String out;
  for (const Unit* p = format; p && *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    const Unit* start = p++;
    Conversion conv;
    for (;; ++p) {
      if (*p == '-') conv.left = true;
      else if (*p == '0') conv.zero = true;
      else break;
    }
    while (*p >= '0' && *p <= '9') conv.width = conv.width * 10 + (*p++ - '0');
    bool wide = false;
    if (*p == 'l' && p[1] == 'l') {
      conv.size = 2;
      p += 2;
    } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
      conv.size = 2;
      p += 3;
    } else if (*p == 'l') {
      conv.size = 1;
      ++p;
    } else if (*p == 'w') {
      wide = true;
      ++p;
    }
    switch (*p) {
      case '%':
        out.push_back('%');
        break;
      case 'd':
      case 'i': {
        const std::int64_t v = SignedArg(args, conv.size);
        String body = v < 0 ? String(1, Unit('-')) : String();
        body += Digits(v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v), 10, false);
        Pad(out, body, conv, v < 0 ? 1 : 0);
        break;
      }
      case 'u':
        Pad(out, Digits(UnsignedArg(args, conv.size), 10, false), conv);
        break;
      case 'x':
      case 'X':
        Pad(out, Digits(UnsignedArg(args, conv.size), 16, *p == 'X'), conv);
        break;
      case 'c':
        Pad(out, String(1, static_cast<Unit>(va_arg(args, int))), conv);
        break;
      case 's':
        if (wide || conv.size == 1) {
          const Unit* s = va_arg(args, const Unit*);
          Pad(out, s ? String(s) : String(WSTR("(null)")), conv);
        } else {
          const char* s = va_arg(args, const char*);
          Pad(out, FromUtf8(s ? s : "(null)"), conv);
        }
        break;
      default:
        // Not a conversion this formatter knows: keep the text as written.
        out.append(start, p + (*p ? 1 : 0));
        if (!*p) --p;
        break;
    }
  }
  va_end(args);
  return out;
}

String Format(const Unit* format, ...) {
  va_list args;
  va_start(args, format);
  String s = FormatV(format, args);
  va_end(args);
  return s;
}

int PrintV(std::FILE* stream, const Unit* format, va_list args) {
  const std::string text = ToUtf8(FormatV(format, args));
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return -1;
  return static_cast<int>(text.size());
}

int Print(std::FILE* stream, const Unit* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = PrintV(stream, format, args);
  va_end(args);
  return n;
}

}  // namespace utf16
