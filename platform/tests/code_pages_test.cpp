// Text in the ANSI code page (Windows-1252) and in UTF-8 to UTF-16.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::u16string Convert(UINT codePage, const std::string& text) {
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(needed), u'\0');
  EXPECT_EQ(needed, MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), needed));
  return wide;
}

TEST(CodePagesTest, AnsiIsWindows1252) {
  EXPECT_EQ(u"HL-DT-ST DVDRAM", Convert(CP_ACP, "HL-DT-ST DVDRAM"));
  EXPECT_EQ(u"\u20AC \u201Eq\u201C \u017E\u0178", Convert(CP_ACP, "\x80 \x84q\x93 \x9E\x9F"));
  EXPECT_EQ(u"\u00E4\u00FF\u0081", Convert(CP_ACP, "\xE4\xFF\x81")) << "Latin-1 above 0x9F, C1 where unassigned";
  EXPECT_EQ(u"\u00C4rger", Convert(CP_UTF8, "\xC3\x84rger"));
}

TEST(CodePagesTest, LengthsBuffersAndRefusals) {
  WCHAR wide[8];
  EXPECT_EQ(4, MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 8)) << "with the terminator";
  EXPECT_EQ(u'\0', wide[3]);
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abcdef", 6, wide, 3));
  EXPECT_EQ(DWORD{ERROR_INSUFFICIENT_BUFFER}, GetLastError());
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 8, "a", 1, wide, 8));
  EXPECT_EQ(DWORD{ERROR_INVALID_FLAGS}, GetLastError());
  EXPECT_EQ(0, MultiByteToWideChar(437, 0, "a", 1, wide, 8));
  EXPECT_EQ(DWORD{ERROR_INVALID_PARAMETER}, GetLastError());
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 8));
  EXPECT_EQ(DWORD{ERROR_INVALID_PARAMETER}, GetLastError());
}

}  // namespace
