// Environment variables with Windows' rules.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

#include "utf16.h"

namespace {

TEST(EnvironmentTest, NamesIgnoreCase) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"WinhostTestVar", u"C:\\Temp"));
  WCHAR buffer[64];
  EXPECT_EQ(GetEnvironmentVariableW(u"WINHOSTTESTVAR", buffer, 64), 7u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Temp");
  // A short buffer gets the size it needs, terminator included; an exact one fits.
  EXPECT_EQ(GetEnvironmentVariableW(u"winhosttestvar", buffer, 7), 8u);
  EXPECT_EQ(GetEnvironmentVariableW(u"winhosttestvar", buffer, 8), 7u);
  EXPECT_EQ(GetEnvironmentVariableW(u"winhosttestvar", nullptr, 0), 8u);

  // Setting it in another case replaces it; the child environment holds one variable.
  ASSERT_TRUE(SetEnvironmentVariableW(u"WINHOSTTESTVAR", u"D:\\x"));
  EXPECT_EQ(std::getenv("WinhostTestVar"), nullptr);
  EXPECT_STREQ(std::getenv("WINHOSTTESTVAR"), "D:\\x");

  ASSERT_TRUE(SetEnvironmentVariableW(u"winhostTESTvar", nullptr));
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"WinhostTestVar", buffer, 64), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  ASSERT_TRUE(SetEnvironmentVariableW(u"WinhostEmpty", u""));
  SetLastError(123);  // an empty value returns 0 too, and leaves the last error alone
  EXPECT_EQ(GetEnvironmentVariableW(u"WinhostEmpty", buffer, 64), 0u);
  EXPECT_EQ(GetLastError(), 123u);

  EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(EnvironmentTest, ExpandsAsWindowsDoes) {
  SetEnvironmentVariableW(u"SystemRoot", u"C:\\Windows");
  SetEnvironmentVariableW(u"Empty", u"");
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"%SystemRoot%\\System32", u"C:\\Windows\\System32"},
      {u"%SYSTEMROOT%%systemroot%", u"C:\\WindowsC:\\Windows"},
      {u"%Unknown%\\x", u"%Unknown%\\x"},
      {u"%Unknown%SystemRoot%", u"%Unknown%SystemRoot%"},
      {u"100%", u"100%"},
      {u"100%%", u"100%%"},
      {u"a%%SystemRoot%", u"a%%SystemRoot%"},
      {u"%%%SystemRoot%", u"%%C:\\Windows"},
      {u"%Empty%x", u"x"},
      {u"no variables", u"no variables"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    WCHAR buffer[128];
    const DWORD n = ExpandEnvironmentStringsW(c.in, buffer, 128);
    EXPECT_EQ(std::u16string(buffer), c.out) << utf16::ToUtf8(c.in);
    EXPECT_EQ(n, std::u16string(c.out).size() + 1) << utf16::ToUtf8(c.in);
  }
  // A short buffer: the size needed comes back and nothing is written.
  WCHAR small[4] = {u'k', 0, 0, 0};
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%SystemRoot%", small, 4), 11u);
  EXPECT_EQ(small[0], u'k');
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%SystemRoot%", nullptr, 0), 11u);
}

TEST(EnvironmentTest, BlockListsEveryVariable) {
  SetEnvironmentVariableW(u"WinhostBlockVar", u"42");
  LPWCH block = GetEnvironmentStringsW();
  ASSERT_NE(block, nullptr);
  bool found = false;
  for (const WCHAR* p = block; *p; p += std::char_traits<char16_t>::length(p) + 1) {
    found = found || std::u16string(p) == u"WinhostBlockVar=42";
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(FreeEnvironmentStringsW(block));
}

}  // namespace
