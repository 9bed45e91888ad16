#include "shell_link.h"

namespace programs {

namespace {

constexpr uint32_t kHasLinkInfo = 0x2, kHasName = 0x4, kHasWorkingDir = 0x10, kHasArguments = 0x20,
                   kHasIconLocation = 0x40, kIsUnicode = 0x80;
constexpr uint32_t kFileAttributeNormal = 0x80;
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr uint32_t kDriveFixed = 3;

void U16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void U32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The system code page's form of a path: Latin-1 here, '?' beyond it.
void Ansi(std::vector<uint8_t>& out, const std::u16string& text) {
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<uint8_t>(c) : '?');
  out.push_back(0);
}

void Wide(std::vector<uint8_t>& out, const std::u16string& text, bool terminated) {
  for (char16_t c : text) U16(out, c);
  if (terminated) U16(out, 0);
}

// A StringData entry: a count of characters, then the characters without a terminator.
void CountedString(std::vector<uint8_t>& out, const std::u16string& text) {
  U16(out, static_cast<uint16_t>(text.size()));
  Wide(out, text, false);
}

std::vector<uint8_t> LinkInfo(const std::u16string& target) {
  std::vector<uint8_t> info;
  constexpr uint32_t headerSize = 0x24;  // with the Unicode path offsets
  info.resize(headerSize);
  Put32(info, 4, headerSize);
  Put32(info, 8, kVolumeIdAndLocalBasePath);

  Put32(info, 12, static_cast<uint32_t>(info.size()));  // VolumeID
  const size_t volume = info.size();
  U32(info, 0);  // size, set below
  U32(info, kDriveFixed);
  U32(info, 0x1D2C3B4A);  // serial number
  U32(info, 0x10);        // label offset
  info.push_back(0);      // empty label
  Put32(info, volume, static_cast<uint32_t>(info.size() - volume));

  Put32(info, 16, static_cast<uint32_t>(info.size()));  // LocalBasePath
  Ansi(info, target);
  Put32(info, 20, 0);                                   // no network path
  Put32(info, 24, static_cast<uint32_t>(info.size()));  // CommonPathSuffix
  info.push_back(0);
  Put32(info, 28, static_cast<uint32_t>(info.size()));  // LocalBasePathUnicode
  Wide(info, target, true);
  Put32(info, 32, static_cast<uint32_t>(info.size()));  // CommonPathSuffixUnicode
  U16(info, 0);
  Put32(info, 0, static_cast<uint32_t>(info.size()));
  return info;
}

}  // namespace

std::vector<uint8_t> EncodeShellLink(const ShellLink& link) {
  uint32_t flags = kHasLinkInfo | kIsUnicode;
  if (!link.description.empty()) flags |= kHasName;
  if (!link.workingDirectory.empty()) flags |= kHasWorkingDir;
  if (!link.arguments.empty()) flags |= kHasArguments;
  if (!link.iconLocation.empty()) flags |= kHasIconLocation;

  std::vector<uint8_t> out;
  U32(out, 0x4C);  // header size
  // The class id 00021401-0000-0000-C000-000000000046.
  const uint8_t clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                             0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  out.insert(out.end(), clsid, clsid + 16);
  U32(out, flags);
  U32(out, kFileAttributeNormal);
  for (int t = 0; t < 3; ++t) {  // creation, access and write time: unknown
    U32(out, 0);
    U32(out, 0);
  }
  U32(out, 0);  // file size
  U32(out, static_cast<uint32_t>(link.iconIndex));
  U32(out, link.showCommand);
  U16(out, 0);  // hot key
  U16(out, 0);
  U32(out, 0);
  U32(out, 0);

  const std::vector<uint8_t> info = LinkInfo(link.target);
  out.insert(out.end(), info.begin(), info.end());
  if (flags & kHasName) CountedString(out, link.description);
  if (flags & kHasWorkingDir) CountedString(out, link.workingDirectory);
  if (flags & kHasArguments) CountedString(out, link.arguments);
  if (flags & kHasIconLocation) CountedString(out, link.iconLocation);
  U32(out, 0);  // terminal block
  return out;
}

}  // namespace programs
