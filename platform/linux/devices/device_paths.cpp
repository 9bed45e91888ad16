#include "devices/device_paths.h"

#include <cctype>
#include <cstdio>

#include "utf16.h"

namespace winhost::devices {
namespace {

bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
char Upper(char16_t c) {
  return static_cast<char>(c >= u'a' ? c - u'a' + u'A' : c);
}

constexpr std::u16string_view kCdRomSuffix = u"#{53f56308-b6bf-11d0-94f2-00a0c91efb8b}";

// A text as the Plug and Play manager writes it into an identifier: lower case, blanks as '_'.
std::string IdentifierText(const std::string& s) {
  std::string r;
  for (char c : s) r += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

DevicePath ParseDevicePath(std::u16string_view path) {
  DevicePath d;
  if (path.size() < 4 || path[0] != u'\\' || path[1] != u'\\' || (path[2] != u'.' && path[2] != u'?') ||
      path[3] != u'\\') {
    return d;
  }
  const std::u16string_view rest = path.substr(4);
  if (rest.size() == 2 && IsLetter(rest[0]) && rest[1] == u':') {
    d.kind = DevicePath::Kind::Letter;
    d.letter = Upper(rest[0]);
  } else if (path[2] == u'.' && rest.size() > 5 && utf16::EqualIgnoreCase(rest.substr(0, 5), u"CdRom")) {
    uint32_t n = 0;
    for (char16_t c : rest.substr(5)) {
      if (c < u'0' || c > u'9' || n > 999) return d;
      n = n * 10 + (c - u'0');
    }
    d.kind = DevicePath::Kind::CdRom;
    d.number = n;
  } else if (path[2] == u'?' && rest.size() > kCdRomSuffix.size() &&
             utf16::EqualIgnoreCase(rest.substr(rest.size() - kCdRomSuffix.size()), kCdRomSuffix)) {
    d.kind = DevicePath::Kind::Interface;
  }
  return d;
}

std::u16string InterfacePath(const mmc::DriveConfig& config, char letter) {
  char instance[32];
  std::snprintf(instance, sizeof instance, "4&%08x&0&%06u", 0x2a6f1c00u + static_cast<unsigned>(letter),
                config.deviceNumber);
  const std::string path = "\\\\?\\scsi#cdrom&ven_" + IdentifierText(config.vendor) + "&prod_" +
                           IdentifierText(config.product) + "#" + instance;
  return utf16::FromUtf8(path) + std::u16string(kCdRomSuffix);
}

}  // namespace winhost::devices
