// The MSFT type library format, read as far as registration needs it. Layout (little-endian):
//   header (0x54 bytes): magic "MSFT", version, the library's GUID (an offset into the GUID table),
//     locale, second locale, flags whose low 4 bits are the SYSKIND (0x100: a help DLL name
//     follows the header), version (major in the low word), LIBFLAGS, the number of types, the
//     help string (an offset into the string table), ..., the name (an offset into the name table)
//   [help DLL name offset], one offset per type into the type table
//   15 segment descriptors of 16 bytes (offset, length, two reserved words): 0 types, 5 GUIDs,
//     7 names, 8 strings, the others unused here
// A type entry is 0x64 bytes: kind in the low 4 bits of its first word, the file offset of its member
// block at 0x04, its function count (low word) and variable count (high word) at 0x18, its GUID
// offset at 0x2C, its TYPEFLAGS at 0x30 and its name offset at 0x34. A member block is a length word,
// that many bytes of records, and three words per member (id, name, record offset); a file must hold
// each type's whole block, as it is read whole when the library is used. A GUID entry is the GUID and two words; a name
// entry is three words (the low byte of the third its length) and the name; a string is a 16-bit
// length and the text. Names and strings are 8-bit text.
#include "type_library_file.h"

#include <cstring>
#include <optional>

namespace winhost::automation {

namespace {

constexpr size_t kHeaderSize = 0x54, kSegmentSize = 16, kSegmentCount = 15, kTypeEntrySize = 0x64;
constexpr size_t kGuidEntrySize = 24, kNameEntryHead = 12;
enum Segment { kTypes = 0, kGuids = 5, kNames = 7, kStrings = 8 };

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::optional<int32_t> Int(size_t offset) const {
    int32_t value;
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof value) return std::nullopt;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return value;
  }

  std::optional<uint16_t> Short(size_t offset) const {
    uint16_t value;
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof value) return std::nullopt;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return value;
  }

  // 8-bit text as UTF-16 (each byte one character, as the Latin-1 code page reads it).
  std::optional<std::u16string> Text(size_t offset, size_t length) const {
    if (offset > bytes_.size() || bytes_.size() - offset < length) return std::nullopt;
    std::u16string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char16_t>(static_cast<unsigned char>(bytes_[offset + i]));
    return text;
  }

  std::optional<GUID> Guid(size_t offset) const {
    GUID guid;
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof guid) return std::nullopt;
    std::memcpy(&guid, bytes_.data() + offset, sizeof guid);
    return guid;
  }

 private:
  std::string_view bytes_;
};

struct Segments {
  int32_t offset[kSegmentCount];
  int32_t length[kSegmentCount];

  // The absolute offset of an entry `at` bytes into a segment that holds `size` bytes from there.
  std::optional<size_t> Entry(Segment segment, int32_t at, size_t size) const {
    if (offset[segment] < 0 || at < 0 || static_cast<size_t>(length[segment]) < size ||
        static_cast<size_t>(at) > static_cast<size_t>(length[segment]) - size) {
      return std::nullopt;
    }
    return static_cast<size_t>(offset[segment]) + static_cast<size_t>(at);
  }
};

std::optional<GUID> GuidAt(const Reader& r, const Segments& s, int32_t at) {
  const auto entry = s.Entry(kGuids, at, kGuidEntrySize);
  return entry ? r.Guid(*entry) : std::nullopt;
}

std::optional<std::u16string> NameAt(const Reader& r, const Segments& s, int32_t at) {
  const auto head = s.Entry(kNames, at, kNameEntryHead);
  const auto word = head ? r.Int(*head + 8) : std::nullopt;
  if (!word) return std::nullopt;
  const size_t length = static_cast<size_t>(*word) & 0xFF;
  return s.Entry(kNames, at, kNameEntryHead + length) ? r.Text(*head + kNameEntryHead, length) : std::nullopt;
}

// A string of the string table; an offset of -1 is no string.
std::optional<std::u16string> StringAt(const Reader& r, const Segments& s, int32_t at) {
  if (at == -1) return std::u16string();
  const auto head = s.Entry(kStrings, at, 2);
  const auto length = head ? r.Short(*head) : std::nullopt;
  if (!length || !s.Entry(kStrings, at, 2u + *length)) return std::nullopt;
  return r.Text(*head + 2, *length);
}

}  // namespace

bool ReadTypeLibrary(std::string_view bytes, TypeLibraryFile& library) {
  const Reader r(bytes);
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), "MSFT", 4) != 0) return false;
  const auto flags = r.Int(0x14), typeCount = r.Int(0x20);
  if (!flags || !typeCount || *typeCount < 0 || *typeCount > 0x10000) return false;
  const size_t typeOffsets = kHeaderSize + ((*flags & 0x100) ? 4 : 0);
  const size_t segmentTable = typeOffsets + 4 * static_cast<size_t>(*typeCount);
  Segments segments;
  for (size_t i = 0; i < kSegmentCount; ++i) {
    const auto offset = r.Int(segmentTable + i * kSegmentSize), length = r.Int(segmentTable + i * kSegmentSize + 4);
    if (!offset || !length || *length < 0 ||
        (*offset >= 0 && (static_cast<size_t>(*offset) > bytes.size() ||
                          bytes.size() - static_cast<size_t>(*offset) < static_cast<size_t>(*length)))) {
      return false;
    }
    segments.offset[i] = *offset;
    segments.length[i] = *length;
  }

  const auto guid = GuidAt(r, segments, r.Int(0x08).value_or(-1));
  const auto lcid = r.Int(0x0C), version = r.Int(0x18), libFlags = r.Int(0x1C);
  const auto name = NameAt(r, segments, r.Int(0x38).value_or(-1));
  const auto help = StringAt(r, segments, r.Int(0x24).value_or(-2));
  if (!guid || !lcid || !version || !libFlags || !name || !help) return false;
  library.attributes = TLIBATTR{};
  library.attributes.guid = *guid;
  library.attributes.lcid = static_cast<LCID>(*lcid);
  library.attributes.syskind = static_cast<SYSKIND>(*flags & 0x0F);
  library.attributes.wMajorVerNum = static_cast<WORD>(*version & 0xFFFF);
  library.attributes.wMinorVerNum = static_cast<WORD>((static_cast<uint32_t>(*version) >> 16) & 0xFFFF);
  library.attributes.wLibFlags = static_cast<WORD>(*libFlags);
  library.name = *name;
  library.helpString = *help;

  library.types.clear();
  for (int32_t i = 0; i < *typeCount; ++i) {
    const auto at = r.Int(typeOffsets + 4 * static_cast<size_t>(i));
    const auto entry = at ? segments.Entry(kTypes, *at, kTypeEntrySize) : std::nullopt;
    if (!entry) return false;
    const auto kind = r.Int(*entry), typeFlags = r.Int(*entry + 0x30);
    const auto members = r.Int(*entry + 0x04), counts = r.Int(*entry + 0x18);
    if (!members || !counts) return false;
    if (*counts != 0) {
      const auto recordBytes = *members >= 0 ? r.Int(static_cast<size_t>(*members)) : std::nullopt;
      const uint64_t count = (static_cast<uint32_t>(*counts) & 0xFFFF) + (static_cast<uint32_t>(*counts) >> 16);
      if (!recordBytes || *recordBytes < 0 ||
          static_cast<uint64_t>(*members) + 4 + static_cast<uint64_t>(*recordBytes) + 12 * count > bytes.size()) {
        return false;
      }
    }
    const auto typeGuid = GuidAt(r, segments, r.Int(*entry + 0x2C).value_or(-1));
    const auto typeName = NameAt(r, segments, r.Int(*entry + 0x34).value_or(-1));
    if (!kind || !typeFlags || !typeName) return false;
    TypeEntry type;
    type.kind = static_cast<WORD>(*kind & 0x0F);
    type.flags = static_cast<WORD>(*typeFlags);
    type.guid = typeGuid.value_or(GUID{});  // a type may have no GUID (an alias, a module)
    type.name = *typeName;
    library.types.push_back(std::move(type));
  }
  return true;
}

}  // namespace winhost::automation
