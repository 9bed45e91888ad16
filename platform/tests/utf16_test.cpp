// UTF-16 helpers and formatted output of UTF-16 text.
#include <gtest/gtest.h>

#include <cstdio>

#include "utf16.h"
#include "wprint.h"
#include "wtext.h"

namespace {

TEST(Utf16Test, ConvertsBothWays) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"Grüße, Kraków", u"Grüße, Kraków"},
      {"\xF0\x9F\x93\x80 disc", u"\U0001F4C0 disc"},  // a pair of surrogates
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16::FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(utf16::ToUtf8(c.utf16), c.utf8);
  }
  // Malformed input becomes U+FFFD instead of vanishing.
  EXPECT_EQ(utf16::FromUtf8("a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(utf16::FromUtf8("\xED\xA0\x80"), u"\uFFFD");  // an encoded surrogate
  EXPECT_EQ(utf16::ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

TEST(Utf16Test, ComparesIgnoringCaseAsWindowsNamesDo) {
  EXPECT_TRUE(utf16::EqualIgnoreCase(u"Program Files", u"PROGRAM files"));
  EXPECT_TRUE(utf16::EqualIgnoreCase(u"grüße", u"GRÜßE"));
  EXPECT_TRUE(utf16::EqualIgnoreCase(u"łódź", u"ŁÓDŹ"));
  EXPECT_TRUE(utf16::EqualIgnoreCase(u"москва", u"МОСКВА"));
  EXPECT_FALSE(utf16::EqualIgnoreCase(u"a", u"ab"));
  EXPECT_FALSE(utf16::EqualIgnoreCase(u"ı", u"I"));  // dotless i stays itself
  EXPECT_LT(utf16::CompareIgnoreCase(u"abc", u"ABD"), 0);
  EXPECT_EQ(utf16::Length(u"four"), 4u);
  EXPECT_EQ(utf16::Length(nullptr), 0u);
}

TEST(WprintTest, FormatsTheConversionsTheSystemPrints) {
  struct Case {
    std::u16string got;
    std::u16string expected;
  } cases[] = {
      {utf16::Format(WSTR("Cannot open %ws (%d)\n"), WSTR("C:\\x.iso"), -5), u"Cannot open C:\\x.iso (-5)\n"},
      {utf16::Format(WSTR("Media type: %ws (%04x)\n"), WSTR("DVD+R"), 0x1B), u"Media type: DVD+R (001b)\n"},
      {utf16::Format(WSTR("%u|%x|%X|%s|%%|%c"), 4294967295u, 255u, 255u, "narrow", 'z'), u"4294967295|ff|FF|narrow|%|z"},
      {utf16::Format(WSTR("[%5d][%-5d][%05d]"), 42, 42, -42), u"[   42][42   ][-0042]"},
      {utf16::Format(WSTR("%lld %I64u"), -9000000000LL, 18000000000ULL), u"-9000000000 18000000000"},
      {utf16::Format(WSTR("%ws %q"), static_cast<const utf16::Unit*>(nullptr)), u"(null) %q"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(WprintTest, WritesUtf8ToTheStream) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(utf16::Print(f, WSTR("Größe %d\n"), 7), 10);
  std::rewind(f);
  char buffer[32] = {};
  ASSERT_EQ(std::fread(buffer, 1, sizeof buffer, f), 10u);
  EXPECT_STREQ(buffer, "Größe 7\n");
  std::fclose(f);
}

}  // namespace
