// Registration files of both versions, read into operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "reg_parse.h"

namespace {

std::string Utf16File(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::vector<uint8_t> Wide(const std::u16string& s) {
  std::vector<uint8_t> v;
  for (char16_t c : s) {
    v.push_back(static_cast<uint8_t>(c & 0xFF));
    v.push_back(static_cast<uint8_t>(c >> 8));
  }
  return v;
}

TEST(RegParse, ReadsEveryFormOfBothVersions) {
  const std::u16string body =
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"; a comment\r\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n"
      u"@=\"default\"\r\n"
      u"\"Quoted\"=\"say \\\"hi\\\" C:\\\\dir\"\r\n"
      u"\"Count\"=dword:0000002a\r\n"
      u"\"Bin\"=hex:01,ff,\\\r\n"
      u"  10\r\n"
      u"\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
      u"\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
      u"\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      u"\"Gone\"=-\r\n"
      u"[-HKEY_CLASSES_ROOT\\.mwf]\r\n"
      u"[HKEY_CURRENT_USER\\A\\B\\]\r\n";
  const reg::ParseResult r = reg::Parse(Utf16File(body));
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorLine;
  ASSERT_EQ(r.operations.size(), 11u);
  EXPECT_EQ(r.operations[0].kind, reg::Operation::CreateKey);
  EXPECT_EQ(r.operations[0].key, u"SOFTWARE\\Test");
  EXPECT_EQ(r.operations[1].name, u"");
  EXPECT_EQ(r.operations[1].data, Wide(std::u16string(u"default") + u'\0'));
  EXPECT_EQ(r.operations[2].data, Wide(std::u16string(u"say \"hi\" C:\\dir") + u'\0'));
  EXPECT_EQ(r.operations[3].type, 4u);
  EXPECT_EQ(r.operations[3].data, (std::vector<uint8_t>{0x2a, 0, 0, 0}));
  EXPECT_EQ(r.operations[4].type, 3u);
  EXPECT_EQ(r.operations[4].data, (std::vector<uint8_t>{0x01, 0xff, 0x10}));
  EXPECT_EQ(r.operations[5].type, 2u);
  EXPECT_EQ(r.operations[6].type, 7u);
  EXPECT_EQ(r.operations[7].type, 0xbu);
  EXPECT_EQ(r.operations[8].kind, reg::Operation::DeleteValue);
  EXPECT_EQ(r.operations[9].kind, reg::Operation::DeleteKey);
  EXPECT_EQ(r.operations[9].root, reg::Root::ClassesRoot);
  EXPECT_EQ(r.operations[10].key, u"A\\B");

  // REGEDIT4: 8-bit text in Windows-1252, string types in hex turned into UTF-16.
  const reg::ParseResult r4 = reg::Parse(
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\S]\n\"N\"=\"Gr\xfc\xdf \x80\"\n\"E\"=hex(2):25,41,25,00\n");
  ASSERT_TRUE(r4.ok) << r4.error;
  EXPECT_EQ(r4.operations[1].data, Wide(std::u16string(u"Gr\u00fc\u00df \u20ac") + u'\0'));
  EXPECT_EQ(r4.operations[2].data, Wide(std::u16string(u"%A%") + u'\0'));
}

TEST(RegParse, RefusesMalformedFilesWhole) {
  struct Case {
    std::string file;
    size_t line;
  } cases[] = {
      {"", 1},
      {"REGEDIT5\n", 1},
      {Utf16File(u"REGEDIT4\r\n"), 1},  // the version and the encoding must agree
      {"REGEDIT4\n\"v\"=\"outside a key\"\n", 2},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"ok\"=dword:1\n[HKEY_NOWHERE\\A]\n", 4},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 2},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", 2},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"d\"=dword:123456789\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"d\"=dword:xyz\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"h\"=hex:1,,2\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"h\"=hex:123\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"h\"=hex(zz):00\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"s\"=\"unterminated\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"s\"=\"bad \\q escape\"\n", 3},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\nnoquotes=1\n", 3},
      {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n\"v\"=dword:1\n", 3},
      {"REGEDIT4\n[-HKEY_LOCAL_MACHINE]\n", 2},
  };
  for (const Case& c : cases) {
    const reg::ParseResult r = reg::Parse(c.file);
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_EQ(r.errorLine, c.line) << c.file;
    EXPECT_TRUE(r.operations.empty());
  }
}

// A file read a few bytes at a time (a UTF-16 unit, a line, a continuation split between pieces) gives
// the operations that it gives read whole, and a sink that refuses one ends the reading there.
TEST(RegParse, ReadsAFileInPieces) {
  const std::string file = Utf16File(
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pieces]\r\n"
      u"\"Text\"=\"gr\u00fc\u00df\"\r\n\"Bin\"=hex:01,02,\\\r\n  03\r\n\"Count\"=dword:00000007\r\n");
  const reg::ParseResult whole = reg::Parse(file);
  ASSERT_TRUE(whole.ok) << whole.error;
  for (size_t piece : {1, 3, 7}) {
    size_t at = 0;
    std::vector<reg::Operation> taken;
    const reg::StreamResult read = reg::ParseEach(
        [&](char* buffer, size_t size) {
          const size_t n = std::min({size, piece, file.size() - at});
          file.copy(buffer, n, at);
          at += n;
          return n;
        },
        [&](const reg::Operation& op) {
          taken.push_back(op);
          return op.name == u"Count" ? 5u : 0u;
        });
    EXPECT_FALSE(read.ok) << piece;
    EXPECT_EQ(5u, read.status) << piece;
    EXPECT_EQ(u"SOFTWARE\\Pieces", read.statusKey);
    ASSERT_EQ(whole.operations.size(), taken.size()) << piece;
    for (size_t i = 0; i < taken.size(); ++i) {
      EXPECT_EQ(whole.operations[i].name, taken[i].name) << piece;
      EXPECT_EQ(whole.operations[i].data, taken[i].data) << piece;
    }
  }
}

}  // namespace
