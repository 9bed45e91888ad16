// Windows paths onto the machine's drives: forms, case-insensitive resolution, WOW64 redirection, and back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/machine.h>
#include <winhost/paths.h>

#include <filesystem>

#include "test_machine.h"

namespace winhost {
namespace {

using test::HostC;
using test::Root;
using test::W;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(HostC("Program Files/Marlowen/Bin"));
    test::WriteHostFile(HostC("Program Files/Marlowen/Bin/Agent.EXE"), "x");
    std::filesystem::create_directories(HostC("Windows/System32/drivers/etc"));
    ASSERT_EQ(chdir(HostC("Program Files/Marlowen").c_str()), 0);
  }
  void TearDown() override { chdir(Root().c_str()); }
};

TEST_F(PathsTest, MapsWindowsFormsOntoDrivesIgnoringCase) {
  struct Case {
    const char* path;
    const char* host;  // below the machine root
  } cases[] = {
      {R"(C:\Program Files\Marlowen\Bin\Agent.EXE)", "/drives/c/Program Files/Marlowen/Bin/Agent.EXE"},
      {R"(c:\PROGRAM FILES\marlowen\bin\agent.exe)", "/drives/c/Program Files/Marlowen/Bin/Agent.EXE"},
      {"c:/program files/marlowen/BIN", "/drives/c/Program Files/Marlowen/Bin"},
      // Names that do not exist keep the case given, below the last existing folder.
      {R"(C:\program files\NewDir\New.Txt)", "/drives/c/Program Files/NewDir/New.Txt"},
      {R"(C:\Program Files\.\Marlowen\..\Marlowen\bin\.)", "/drives/c/Program Files/Marlowen/Bin"},
      {R"(C:\..\..\Program Files)", "/drives/c/Program Files"},
      {R"(C:\Program Files\Marlowen.\Bin. . )", "/drives/c/Program Files/Marlowen/Bin"},
      {R"(C:\Program Files\Marlowen. \Bin)", "/drives/c/Program Files/Marlowen. /Bin"},
      {R"(\\?\C:\Program Files\Marlowen)", "/drives/c/Program Files/Marlowen"},
      {R"(\??\C:\Program Files\Marlowen)", "/drives/c/Program Files/Marlowen"},
      {R"(bin\agent.exe)", "/drives/c/Program Files/Marlowen/Bin/Agent.EXE"},
      {R"(..\Marlowen\BIN)", "/drives/c/Program Files/Marlowen/Bin"},
      {R"(\Program Files)", "/drives/c/Program Files"},
      {"C:bin", "/drives/c/Program Files/Marlowen/Bin"},
      {R"(D:\x)", "/drives/d/x"},
      {"D:x", "/drives/d/x"},
      {"C:", "/drives/c/Program Files/Marlowen"},
      {R"(C:\)", "/drives/c"},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(MapToHostPath(W(c.path), host), ERROR_SUCCESS) << c.path;
    EXPECT_EQ(host, Root() + c.host) << c.path;
  }
}

TEST_F(PathsTest, PosixPathsPassThroughUnchanged) {
  std::string host;
  ASSERT_EQ(MapToHostPath(u"/tmp/Some/./File.iso", host), ERROR_SUCCESS);
  EXPECT_EQ(host, "/tmp/Some/./File.iso");
}

TEST_F(PathsTest, RefusesWhatIsNoPathOfTheMachine) {
  struct Case {
    const char* path;
    DWORD error;
  } cases[] = {
      {"", ERROR_PATH_NOT_FOUND},
      {R"(Q:\nothing)", ERROR_PATH_NOT_FOUND},
      {R"(C:\a<b)", ERROR_INVALID_NAME},
      {R"(C:\a\b:c)", ERROR_INVALID_NAME},
      {R"(C:\what?)", ERROR_INVALID_NAME},
      {R"(\\server\share\file)", ERROR_BAD_NETPATH},
      {R"(\\?\UNC\server\share)", ERROR_BAD_NETPATH},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(MapToHostPath(W(c.path), host), c.error) << c.path;
  }
}

TEST_F(PathsTest, GivesTheLeafAsWritten) {
  std::string host, leaf;
  ASSERT_EQ(MapToHostPath(u"C:\\program files\\marlowen\\bin\\AGENT.exe", host, &leaf), ERROR_SUCCESS);
  EXPECT_EQ(host, HostC("Program Files/Marlowen/Bin/Agent.EXE"));
  EXPECT_EQ(leaf, "AGENT.exe");
}

TEST_F(PathsTest, RedirectsSystem32ForA32BitProgramWhileEnabled) {
  ASSERT_TRUE(IsWow64Process());  // the test machine is x64 and the test program runs as a 32-bit one
  struct Case {
    const char* path;
    const char* redirected;
    const char* disabled;
  } cases[] = {
      {R"(C:\Windows\System32\cmd.exe)", "Windows/SysWOW64/cmd.exe", "Windows/System32/cmd.exe"},
      {R"(c:\windows\system32)", "Windows/SysWOW64", "Windows/System32"},
      {R"(C:\Windows\System32\drivers\etc\hosts)", "Windows/System32/drivers/etc/hosts",
       "Windows/System32/drivers/etc/hosts"},
      {R"(C:\Windows\System32\catroot2\x)", "Windows/System32/catroot2/x", "Windows/System32/catroot2/x"},
      {R"(C:\Windows\Sysnative\cmd.exe)", "Windows/System32/cmd.exe", "Windows/System32/cmd.exe"},
      {R"(D:\Windows\System32)", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    for (bool enabled : {true, false}) {
      SetWow64FsRedirection(enabled);
      std::string host;
      ASSERT_EQ(MapToHostPath(W(c.path), host), ERROR_SUCCESS);
      const char* expected = enabled ? c.redirected : c.disabled;
      if (expected) {
        EXPECT_EQ(host, HostC(expected)) << c.path << " redirection " << enabled;
      } else {
        EXPECT_EQ(host, Root() + "/drives/d/Windows/System32");
      }
    }
  }
  EXPECT_FALSE(SetWow64FsRedirection(true));
  EXPECT_TRUE(Wow64FsRedirectionEnabled());
}

TEST_F(PathsTest, MapsHostPathsBackToWindowsForm) {
  EXPECT_EQ(ToWindowsPath(HostC("Program Files/Marlowen")), u"C:\\Program Files\\Marlowen");
  EXPECT_EQ(ToWindowsPath(Root() + "/drives/d"), u"D:\\");
  EXPECT_EQ(ToWindowsPath(Root() + "/drives/d/"), u"D:\\");
  EXPECT_EQ(ToWindowsPath("/usr/lib"), u"/usr/lib");
  EXPECT_EQ(ToWindowsPath(Root() + "/drivesx/c"), test::W(Root() + "/drivesx/c"));
}

TEST_F(PathsTest, FullPathsAreLexical) {
  struct Case {
    const char* path;
    const char* full;
  } cases[] = {
      {"bin\\x.txt", R"(C:\Program Files\Marlowen\bin\x.txt)"},
      {"..", R"(C:\Program Files)"},
      {"c:/a/b/../c/", R"(c:\a\c\)"},
      {R"(C:\a\b. \c.)", R"(C:\a\b. \c)"},
      {R"(C:\a\b.\c...\d..)", R"(C:\a\b\c...\d)"},
      {R"(\x)", R"(C:\x)"},
      {"/tmp/a/../b", "/tmp/b"},
      {R"(\\?\C:\a\..\b)", R"(\\?\C:\a\..\b)"},
  };
  for (const Case& c : cases) {
    std::u16string full;
    EXPECT_EQ(FullWindowsPath(W(c.path), full), ERROR_SUCCESS) << c.path;
    EXPECT_EQ(full, W(c.full)) << c.path;
  }
}

}  // namespace
}  // namespace winhost
