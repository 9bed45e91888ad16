// The shared encoders, against fixed vectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context.h"
#include "primitives.h"
#include "tag_check.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(UdfPrimitives, CrcTableAndVectors) {
  CrcTable table;
  BuildCrcTable(table);
  EXPECT_EQ(0x0000, table[0]);
  EXPECT_EQ(0x1021, table[1]);
  EXPECT_EQ(0x1EF0, table[255]);
  const uint8_t ecma[] = {0x70, 0x6A, 0x77};
  EXPECT_EQ(0x3299, ComputeCrc(table, ecma, 3));
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(0x9DD6, ComputeCrc(table, abc, 3));
  const uint8_t zeros[496] = {};
  EXPECT_EQ(0, ComputeCrc(table, zeros, sizeof zeros));
  std::vector<uint8_t> random(4096);
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>(i * 7919 >> 3);
  EXPECT_EQ(BitwiseCrc(random.data(), random.size()), ComputeCrc(table, random.data(), 4096));
}

TEST(UdfPrimitives, TagChecksumCoversCrcAndLocation) {
  CrcTable table;
  BuildCrcTable(table);
  uint8_t d[512] = {};
  d[100] = 0x5A;
  BuildTag(d, 261, 184, 0x01020304, table);
  ExpectTag(d, 261, 0x01020304, 184);
  EXPECT_NE(0, Read16(d + 8));

  // A terminating descriptor covers only zeros: CRC 0.
  uint8_t terminator[512] = {};
  BuildTag(terminator, 8, 512, 300, table);
  ExpectTag(terminator, 8, 300, 512);
  EXPECT_EQ(0, Read16(terminator + 8));

  // Nothing beyond 16 bytes: no CRC, length 0.
  uint8_t bare[16] = {};
  BuildTag(bare, 7, 16, 9, table);
  EXPECT_EQ(0, Read16(bare + 8));
  EXPECT_EQ(0, Read16(bare + 10));
  EXPECT_EQ(TagChecksum(bare), bare[4]);
}

struct Cs0Case {
  const char* name;
  std::u16string text;
  uint32_t maxLength;
  Bytes expected;
};

TEST(UdfPrimitives, CompressedUnicode) {
  const Cs0Case cases[] = {
      {"one byte per character", u"abc", 0, {8, 'a', 'b', 'c'}},
      {"above 0xFF", u"\u0100", 0, {16, 0x01, 0x00}},
      {"mixed: all sixteen bits", u"a\u20ACb", 0, {16, 0, 'a', 0x20, 0xAC, 0, 'b'}},
      {"Latin-1 stays 8 bits", u"\u00E9t\u00E9", 0, {8, 0xE9, 't', 0xE9}},
      {"empty", u"", 0, {8}},
      {"cut to whole characters (8)", u"abcdef", 4, {8, 'a', 'b', 'c'}},
      {"cut to whole characters (16)", u"\u0100\u0101\u0102", 6, {16, 1, 0, 1, 1, 0}},
  };
  for (const Cs0Case& c : cases) {
    Bytes out(c.expected.size() + 4, 0);
    const auto count = static_cast<uint32_t>(c.text.size());
    const WCHAR* units = reinterpret_cast<const WCHAR*>(c.text.data());
    EXPECT_EQ(c.expected.size(), EncodeCs0(units, count, nullptr, c.maxLength)) << c.name;
    EXPECT_EQ(c.expected.size(), EncodeCs0(units, count, out.data(), c.maxLength)) << c.name;
    EXPECT_EQ(c.expected, Bytes(out.begin(), out.begin() + static_cast<long>(c.expected.size()))) << c.name;
    EXPECT_EQ(Bytes(4, 0), Bytes(out.end() - 4, out.end())) << c.name << ": nothing written past the length";
  }
}

TEST(UdfPrimitives, Dstrings) {
  const std::u16string ascii40(40, u'x');
  uint8_t field[32] = {};
  WriteDstring(field, 32, reinterpret_cast<const WCHAR*>(ascii40.data()), 40);
  EXPECT_EQ(8, field[0]);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ('x', field[i]) << i;
  EXPECT_EQ(31, field[31]);

  const std::u16string wide40(40, u'\u0416');
  uint8_t wide[32] = {};
  WriteDstring(wide, 32, reinterpret_cast<const WCHAR*>(wide40.data()), 40);
  EXPECT_EQ(16, wide[0]);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(0x04, wide[1 + 2 * i]) << i;
    EXPECT_EQ(0x16, wide[2 + 2 * i]) << i;
  }
  EXPECT_EQ(31, wide[31]);

  uint8_t empty[128] = {};
  WriteDstring(empty, 128, reinterpret_cast<const WCHAR*>(u""), 0);
  EXPECT_EQ(8, empty[0]);
  EXPECT_EQ(1, empty[127]);
  for (int i = 1; i < 127; ++i) EXPECT_EQ(0, empty[i]) << i;
}

TEST(UdfPrimitives, DstringsCutBeforeASurrogatePair) {
  // U+1F600 is the pair D83D DE00; a cut that would fall between its units falls before it.
  const auto emoji = [](size_t n) {
    std::u16string text;
    for (size_t i = 0; i < n; ++i) text += u"\U0001F600";
    return text;
  };
  struct Case {
    const char* name;
    std::u16string label;
    uint32_t size;
    uint32_t keptUnits;
  };
  const Case cases[] = {
      {"18 emoji in 32 bytes: 7 of them, not 7 and a half", emoji(18), 32, 14},
      {"a pair that ends on the cut stays", u"a" + emoji(18), 32, 15},
      {"two letters and 40 emoji in 128 bytes", u"ab" + emoji(40), 128, 62},
      {"one letter and 40 emoji in 128 bytes", u"a" + emoji(40), 128, 63},
  };
  for (const Case& c : cases) {
    uint8_t field[128] = {};
    WriteDstring(field, c.size, reinterpret_cast<const WCHAR*>(c.label.data()), static_cast<uint32_t>(c.label.size()));
    EXPECT_EQ(16, field[0]) << c.name;
    EXPECT_EQ(1 + 2 * c.keptUnits, field[c.size - 1]) << c.name;
    for (uint32_t i = 0; i < c.keptUnits; ++i) {
      EXPECT_EQ(c.label[i] >> 8, field[1 + 2 * i]) << c.name << " " << i;
      EXPECT_EQ(c.label[i] & 0xFF, field[2 + 2 * i]) << c.name << " " << i;
    }
    for (uint32_t i = 1 + 2 * c.keptUnits; i < c.size - 1; ++i) EXPECT_EQ(0, field[i]) << c.name << " " << i;
  }
}

TEST(UdfPrimitives, EntityIdentifiersAndCharspec) {
  EntityId domain{};
  WriteRegid(domain, "*OSTA UDF Compliant", kDomainSuffix);
  const auto* regid = reinterpret_cast<const uint8_t*>(&domain);
  EXPECT_EQ(0, regid[0]);
  EXPECT_EQ(0, std::memcmp(regid + 1, "*OSTA UDF Compliant", 19));
  EXPECT_EQ(Bytes({2, 1, 3, 0, 0, 0, 0, 0}), Bytes(regid + 24, regid + 32));

  EntityId tooLong{};
  WriteRegid(tooLong, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const auto* longId = reinterpret_cast<const uint8_t*>(&tooLong);
  EXPECT_EQ('V', longId[22]);
  EXPECT_EQ(0, longId[23]) << "the 23rd identifier byte stays 0";

  CharSpec cs0{};
  WriteCharspec(cs0);
  const auto* charspec = reinterpret_cast<const uint8_t*>(&cs0);
  EXPECT_EQ(0, charspec[0]);
  EXPECT_EQ(0, std::memcmp(charspec + 1, "OSTA Compressed Unicode", 23));
  EXPECT_EQ(0, charspec[24]);
}

FILETIME FileTimeOf(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

struct TimestampCase {
  int32_t offset;
  uint16_t typeAndZone;
  uint8_t hour;
};

TEST(UdfPrimitives, TimestampsCarryTheZoneOffset) {
  // 2020-06-01 08:15:42.567 UTC
  const FILETIME time = FileTimeOf((1590999342ULL + 11644473600ULL) * 10000000 + 5670000);
  const TimestampCase cases[] = {{60, 0x103C, 9}, {-300, 0x1ED4, 3}, {0, 0x1000, 8}};
  for (const TimestampCase& c : cases) {
    Timestamp stamp{};
    BuildTimestamp(time, c.offset, stamp);
    const auto* out = reinterpret_cast<const uint8_t*>(&stamp);
    EXPECT_EQ(c.typeAndZone, Read16(out)) << c.offset;
    EXPECT_EQ(2020, Read16(out + 2));
    EXPECT_EQ(Bytes({6, 1, c.hour, 15, 42, 56, 70, 0}), Bytes(out + 4, out + 12)) << c.offset;
  }
}

TEST(UdfPrimitives, UnconvertibleTimeBecomes1970) {
  Timestamp stamp{};
  BuildTimestamp(FileTimeOf(0x8000000000000000ULL), 60, stamp);
  const auto* out = reinterpret_cast<const uint8_t*>(&stamp);
  EXPECT_EQ(0x103C, Read16(out));
  EXPECT_EQ(1970, Read16(out + 2));
  EXPECT_EQ(Bytes({1, 1, 0, 0, 0, 0, 0, 0}), Bytes(out + 4, out + 12));
}

TEST(UdfPrimitives, SystemErrorsMapToLibraryCodes) {
  const std::pair<DWORD, int> cases[] = {
      {0, 0},         {2, -2},        {3, -2},       {126, -2},     {183, -80},      {193, -1392},
      {1385, -1380},  {5, -5},        {112, -112},   {6002, -6002}, {31, -31},       {1, -31},
      {1234567, -31}, {1380, -1380},
  };
  for (const auto& [error, code] : cases) EXPECT_EQ(code, MapSystemError(error)) << error;
}

}  // namespace
