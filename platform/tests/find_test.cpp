// Wildcards as Windows matches them, and enumerating folders.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <vector>

#include "../linux/files/wildcard.h"
#include "test_machine.h"

namespace winhost {
namespace {

using test::HostC;
using test::W;

TEST(WildcardTest, MatchesAsWindowsDoes) {
  struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
  } cases[] = {
      {u"*", u"anything.txt", true},
      {u"*", u".hidden", true},
      {u"*.*", u"noextension", true},
      {u"*.txt", u"Readme.TXT", true},
      {u"*.txt", u"readme.txt.bak", false},
      {u"*.txt", u"a.b.txt", true},
      {u"*.", u"noextension", true},
      {u"*.", u"name.ext", false},
      {u"file?.txt", u"file1.txt", true},
      {u"file?.txt", u"file.txt", true},  // '?' before a dot may match nothing
      {u"file?.txt", u"file12.txt", false},
      {u"???", u"ab", true},
      {u"???", u"abcd", false},
      {u"a*c", u"abbbc", true},
      {u"a*c", u"abbbd", false},
      {u"*.dll", u"Agent.DLL", true},
      {u"Agent.exe", u"AGENT.EXE", true},
      {u"Agent.exe", u"Agent.exe2", false},
      {u".*", u".git", true},
      {u"ü*", u"Über", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches)
        << utf16::ToUtf8(c.pattern) << " ~ " << utf16::ToUtf8(c.name);
  }
}

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(HostC("find"));
    std::filesystem::create_directories(HostC("find/Folder"));
    test::WriteHostFile(HostC("find/b.TXT"), "12345");
    test::WriteHostFile(HostC("find/a.txt"), "");
    test::WriteHostFile(HostC("find/C.dll"), "");
  }
  static std::vector<std::u16string> Names(const char* pattern) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(W(pattern).c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(d.cFileName);
    while (FindNextFileW(h, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(FindTest, EnumeratesMatchingEntriesInNameOrder) {
  using V = std::vector<std::u16string>;
  EXPECT_EQ(Names(R"(C:\FIND\*)"), (V{u".", u"..", u"a.txt", u"b.TXT", u"C.dll", u"Folder"}));
  EXPECT_EQ(Names(R"(C:\find\*.txt)"), (V{u"a.txt", u"b.TXT"}));
  EXPECT_EQ(Names("c:/find/folder"), (V{u"Folder"}));
  EXPECT_EQ(Names(R"(C:\find\FOLDER\*)"), (V{u".", u".."}));

  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileW(u"C:\\find\\b.txt", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.nFileSizeLow, 5u);
  EXPECT_EQ(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(h);
  h = FindFirstFileW(u"C:\\find\\Folder", &d);
  EXPECT_NE(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(h);

  // A drive's root has no "." and "..".
  for (const std::u16string& name : [] {
         std::vector<std::u16string> v;
         WIN32_FIND_DATAW e;
         HANDLE r = FindFirstFileW(u"C:\\*", &e);
         if (r == INVALID_HANDLE_VALUE) return v;
         do v.emplace_back(e.cFileName);
         while (FindNextFileW(r, &e));
         FindClose(r);
         return v;
       }()) {
    EXPECT_NE(name, u".");
    EXPECT_NE(name, u"..");
  }
}

TEST_F(FindTest, FailuresFollowWindows) {
  struct Case {
    const char* pattern;
    DWORD error;
  } cases[] = {
      {R"(C:\find\*.exe)", ERROR_FILE_NOT_FOUND},
      {R"(C:\find\)", ERROR_FILE_NOT_FOUND},
      {R"(C:\nothing\*)", ERROR_PATH_NOT_FOUND},
      {R"(C:\find\a.txt\*)", ERROR_PATH_NOT_FOUND},
      {R"(C:\find\a|b)", ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAW d;
    SetLastError(0);
    EXPECT_EQ(FindFirstFileW(W(c.pattern).c_str(), &d), INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
  }
  EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(0x4)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace winhost
