// The system's message texts through FormatMessageW.
#include <gtest/gtest.h>

#include <windows.h>

#include "utf16.h"

namespace {

std::u16string SystemMessage(DWORD code, DWORD flags = FORMAT_MESSAGE_IGNORE_INSERTS) {
  WCHAR buffer[512];
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | flags, nullptr, code, 0, buffer, 512, nullptr);
  return n ? std::u16string(buffer, n) : std::u16string();
}

TEST(MessagesTest, KnowsTheTextsOfTheSystemsCodes) {
  struct Case {
    DWORD code;
    const char16_t* text;
  } cases[] = {
      {0, u"The operation completed successfully.\r\n"},
      {2, u"The system cannot find the file specified.\r\n"},
      {3, u"The system cannot find the path specified.\r\n"},
      {5, u"Access is denied.\r\n"},
      {6, u"The handle is invalid.\r\n"},
      {32, u"The process cannot access the file because it is being used by another process.\r\n"},
      {80, u"The file exists.\r\n"},
      {87, u"The parameter is incorrect.\r\n"},
      {112, u"There is not enough space on the disk.\r\n"},
      {122, u"The data area passed to a system call is too small.\r\n"},
      {183, u"Cannot create a file when that file already exists.\r\n"},
      {193, u"%1 is not a valid Win32 application.\r\n"},
      {234, u"More data is available.\r\n"},
      {317, u"The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
      {1300, u"Not all privileges or groups referenced are assigned to the caller.\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemMessage(c.code), c.text) << c.code;

  // Every code that the UDF library maps, and the codes this layer sets, have a text of one CR LF line.
  for (DWORD code : {5u,    8u,    13u,   19u,   23u,   31u,   32u,   50u,   53u,   67u,   71u,   80u,   86u,
                     87u,   112u,  121u,  123u,  170u,  234u,  1219u, 1326u, 1327u, 1328u, 1329u, 1330u, 1331u,
                     1380u, 1392u, 1396u, 1450u, 1630u, 5023u, 6000u, 6001u, 6002u, 2u,    3u,    126u,  183u,
                     193u,  1385u, 1u,    4u,    17u,   18u,   109u,  131u,  145u,  206u,  267u,  1117u, 1815u}) {
    const std::u16string text = SystemMessage(code);
    ASSERT_GE(text.size(), 3u) << code;
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n") << code;
    EXPECT_EQ(text.find(u"\r\n"), text.size() - 2) << code;
  }
}

TEST(MessagesTest, FailsWith317ForACodeWithoutText) {
  WCHAR buffer[64];
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x1234567, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

TEST(MessagesTest, AllocatesTheBufferWhenAsked) {
  LPWSTR text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  ASSERT_EQ(n, 19u);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"Access is denied.\r\n");
  EXPECT_EQ(LocalFree(text), nullptr);
}

TEST(MessagesTest, ShortBufferFailsAndEveryLanguageGetsEnglish) {
  WCHAR buffer[20];
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, buffer, 19, nullptr), 0u);  // no room for the terminator
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0x409, buffer, 19 + 1, nullptr), 19u);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0x0C07, buffer, 20, nullptr), 19u);
}

TEST(MessagesTest, ExpandsInsertsAndEscapes) {
  WCHAR buffer[128];
  // One line: ordinary line breaks become blanks.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, 5, 0, buffer, 128,
                           nullptr),
            18u);
  EXPECT_EQ(std::u16string(buffer), u"Access is denied. ");

  const DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(u"setup.exe"), reinterpret_cast<DWORD_PTR>(u"two")};
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                 u"%1 and %2 100%% done%n%0ignored", 0, 0, buffer, 128,
                                 reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args)));
  EXPECT_EQ(std::u16string(buffer, n), u"setup.exe and two 100% done\r\n");

  EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 193, 0, buffer, 128,
                           nullptr),
            0u);
  EXPECT_EQ(std::u16string(buffer), u"%1 is not a valid Win32 application.\r\n");
}

}  // namespace
