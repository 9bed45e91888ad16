// A program outside any machine: drive paths fail with error 3, POSIX paths work as usual.
#include <gtest/gtest.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/machine.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "utf16.h"

namespace {

TEST(OutsideMachineTest, DrivePathsFailAndPosixPathsWork) {
  ASSERT_TRUE(winhost::MachineRoot().empty());
  struct Case {
    const char16_t* path;
  } drivePaths[] = {{u"C:\\Windows"}, {u"c:/x.txt"}, {u"\\Windows"}};
  for (const Case& c : drivePaths) {
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(c.path), INVALID_FILE_ATTRIBUTES) << utf16::ToUtf8(c.path);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << utf16::ToUtf8(c.path);
  }

  char pattern[] = "/tmp/winhost-outside-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::u16string file = utf16::FromUtf8(dir + "/image.iso");
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "iso", 3, &n, nullptr));
  CloseHandle(h);

  // Relative paths and the current folder are POSIX too.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  WCHAR buffer[512];
  ASSERT_GT(GetCurrentDirectoryW(512, buffer), 0u);
  EXPECT_EQ(std::u16string(buffer), utf16::FromUtf8(dir));
  EXPECT_EQ(GetFileAttributesW(u"image.iso"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(MoveFileExW(u"image.iso", u"renamed.iso", 0));
  EXPECT_TRUE(std::filesystem::exists(dir + "/renamed.iso"));
  // Scheduling for the restart needs the machine's registry.
  EXPECT_FALSE(MoveFileExW(u"renamed.iso", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  std::filesystem::remove_all(dir);
}

}  // namespace
