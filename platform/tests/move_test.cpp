// MoveFileExW and CopyFileW: errors, replacing, volumes, files in use, and moves scheduled for the restart.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <vector>

#include "test_machine.h"

namespace winhost {
namespace {

using test::HostC;
using test::W;

std::string HostD(const std::string& relative) { return test::Root() + "/drives/d/" + relative; }

class MoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& dir : {HostC("mv"), HostD("mv")}) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir + "/sub");
    }
    test::WriteHostFile(HostC("mv/Source.txt"), "new");
    test::WriteHostFile(HostC("mv/Target.txt"), "old");
    test::WriteHostFile(HostD("mv/X.TXT"), "old");
  }
};

TEST_F(MoveTest, MoveFileExFollowsWindows) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    DWORD flags;
    DWORD error;          // 0: success
    const char* landed;   // host file (below the root's drives) that holds "new" afterwards, or nullptr
    bool sourceRemains;
  } cases[] = {
      {"rename", R"(C:\mv\source.txt)", R"(C:\mv\Renamed.txt)", 0, 0, "c/mv/Renamed.txt", false},
      {"into a folder", R"(C:\mv\source.txt)", R"(C:\mv\SUB\x.txt)", 0, 0, "c/mv/sub/x.txt", false},
      {"missing source", R"(C:\mv\nothing.txt)", R"(C:\mv\x.txt)", 0, ERROR_FILE_NOT_FOUND, nullptr, true},
      {"missing source folder", R"(C:\nothing\a.txt)", R"(C:\mv\x.txt)", 0, ERROR_PATH_NOT_FOUND, nullptr, true},
      {"missing target folder", R"(C:\mv\source.txt)", R"(C:\mv\nothing\x.txt)", 0, ERROR_PATH_NOT_FOUND, nullptr,
       true},
      {"existing target", R"(C:\mv\source.txt)", R"(C:\mv\target.txt)", 0, ERROR_ALREADY_EXISTS, nullptr, true},
      {"replace", R"(C:\mv\source.txt)", R"(C:\mv\Target.txt)", MOVEFILE_REPLACE_EXISTING, 0, "c/mv/Target.txt",
       false},
      {"replace a folder", R"(C:\mv\source.txt)", R"(C:\mv\sub)", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED,
       nullptr, true},
      {"other volume", R"(C:\mv\source.txt)", R"(D:\mv\x.txt)", 0, ERROR_NOT_SAME_DEVICE, nullptr, true},
      {"other volume, copy allowed", R"(C:\mv\source.txt)", R"(D:\mv\y.txt)", MOVEFILE_COPY_ALLOWED, 0, "d/mv/y.txt",
       false},
      {"other volume, existing target", R"(C:\mv\source.txt)", R"(D:\mv\x.txt)", MOVEFILE_COPY_ALLOWED,
       ERROR_ALREADY_EXISTS, nullptr, true},
      {"other volume, replace", R"(C:\mv\source.txt)", R"(D:\mv\sub\..\x.txt)",
       MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING, 0, "d/mv/x.txt", false},
      {"host file system", R"(C:\mv\source.txt)", "/dev/shm/winhost-move-test.txt", 0, ERROR_NOT_SAME_DEVICE, nullptr,
       true},
      {"host file system, copy allowed", R"(C:\mv\source.txt)", "/dev/shm/winhost-move-test.txt",
       MOVEFILE_COPY_ALLOWED, 0, "/dev/shm/winhost-move-test.txt", false},
      {"no target", R"(C:\mv\source.txt)", nullptr, 0, ERROR_INVALID_PARAMETER, nullptr, true},
      {"copy until reboot", R"(C:\mv\source.txt)", R"(C:\mv\x.txt)",
       MOVEFILE_COPY_ALLOWED | MOVEFILE_DELAY_UNTIL_REBOOT, ERROR_INVALID_PARAMETER, nullptr, true},
  };
  for (const Case& c : cases) {
    SetUp();
    std::filesystem::remove("/dev/shm/winhost-move-test.txt");
    SetLastError(0);
    const BOOL ok = MoveFileExW(W(c.from).c_str(), c.to ? W(c.to).c_str() : nullptr, c.flags);
    EXPECT_EQ(ok, c.error == 0 ? TRUE : FALSE) << c.name;
    if (!ok) {
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    if (c.landed) {
      const std::string landed = c.landed[0] == '/' ? c.landed : test::Root() + "/drives/" + c.landed;
      EXPECT_EQ(test::ReadHostFile(landed), "new") << c.name;
    }
    EXPECT_EQ(test::HostExists(HostC("mv/Source.txt")), c.sourceRemains) << c.name;
    EXPECT_EQ(test::ReadHostFile(HostC("mv/Target.txt")), c.landed && std::string(c.landed) == "c/mv/Target.txt" ? "new" : "old")
        << c.name;
  }
  std::filesystem::remove("/dev/shm/winhost-move-test.txt");
}

TEST_F(MoveTest, RenamesKeepTheCaseGiven) {
  ASSERT_TRUE(MoveFileExW(u"C:\\mv\\source.txt", u"C:\\mv\\SOURCE.TXT", 0));
  EXPECT_TRUE(test::HostExists(HostC("mv/SOURCE.TXT")));
  EXPECT_FALSE(test::HostExists(HostC("mv/Source.txt")));
  // Replacing a file named in another case leaves the new name.
  ASSERT_TRUE(MoveFileExW(u"C:\\mv\\source.txt", u"C:\\mv\\TARGET.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(test::ReadHostFile(HostC("mv/TARGET.txt")), "new");
  EXPECT_FALSE(test::HostExists(HostC("mv/Target.txt")));
}

TEST_F(MoveTest, FilesInUseAreNotReplacedMovedOrDeleted) {
  struct Case {
    const char* name;
    DWORD share;            // of the handle that holds Target.txt open
    DWORD replaceError;     // moving Source.txt over it
    DWORD moveAwayError;    // moving it elsewhere
    DWORD deleteError;      // deleting it
    DWORD copyOverError;    // copying Source.txt over it
  } cases[] = {
      {"no sharing", 0, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION,
       ERROR_SHARING_VIOLATION},
      {"read sharing", FILE_SHARE_READ, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION,
       ERROR_SHARING_VIOLATION},
      {"read and delete sharing", FILE_SHARE_READ | FILE_SHARE_DELETE, ERROR_SHARING_VIOLATION, 0, 0,
       ERROR_SHARING_VIOLATION},
      {"all sharing", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    struct Step {
      const char* what;
      DWORD expected;
      BOOL (*run)();
    } steps[] = {
        {"replace", c.replaceError,
         [] { return MoveFileExW(u"C:\\mv\\Source.txt", u"C:\\mv\\Target.txt", MOVEFILE_REPLACE_EXISTING); }},
        {"move away", c.moveAwayError, [] { return MoveFileExW(u"C:\\mv\\Target.txt", u"C:\\mv\\sub\\t.txt", 0); }},
        {"delete", c.deleteError, [] { return DeleteFileW(u"C:\\mv\\Target.txt"); }},
        {"copy over", c.copyOverError, [] { return CopyFileW(u"C:\\mv\\Source.txt", u"C:\\mv\\Target.txt", FALSE); }},
    };
    for (const Step& step : steps) {
      SetUp();
      HANDLE held = CreateFileW(u"C:\\mv\\Target.txt", GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
      SetLastError(0);
      const BOOL ok = step.run();
      EXPECT_EQ(ok ? 0u : GetLastError(), step.expected) << c.name << ": " << step.what;
      if (!ok) {
        EXPECT_EQ(test::ReadHostFile(HostC("mv/Target.txt")), "old") << c.name << ": " << step.what;
      }
      CloseHandle(held);
    }
  }
}

TEST_F(MoveTest, CopyFileFollowsWindows) {
  EXPECT_FALSE(CopyFileW(u"C:\\mv\\source.txt", u"C:\\mv\\target.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(CopyFileW(u"C:\\mv\\none.txt", u"C:\\mv\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(CopyFileW(u"C:\\mv\\source.txt", u"C:\\mv\\none\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(CopyFileW(u"C:\\mv\\sub", u"C:\\mv\\x", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // Over an existing file: content replaced, the stored name kept; the last write time travels along.
  std::filesystem::last_write_time(HostC("mv/Source.txt"),
                                   std::filesystem::last_write_time(HostC("mv/Source.txt")) - std::chrono::hours(1000));
  ASSERT_TRUE(CopyFileW(u"C:\\mv\\source.txt", u"C:\\mv\\TARGET.TXT", FALSE));
  EXPECT_EQ(test::ReadHostFile(HostC("mv/Target.txt")), "new");
  EXPECT_EQ(std::filesystem::last_write_time(HostC("mv/Target.txt")),
            std::filesystem::last_write_time(HostC("mv/Source.txt")));
  ASSERT_TRUE(CopyFileW(u"C:\\mv\\source.txt", u"D:\\mv\\Copy.txt", TRUE));
  EXPECT_EQ(test::ReadHostFile(HostD("mv/Copy.txt")), "new");
  EXPECT_TRUE(test::HostExists(HostC("mv/Source.txt")));
}

// The value as stored: REG_MULTI_SZ strings, split at each terminator (an empty string is a deletion).
std::vector<std::u16string> PendingOperations() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return {};
  DWORD type = 0, size = 0;
  std::vector<char16_t> data;
  if (RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    data.resize(size / 2);
    RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                     &size);
  }
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
  // Whole list: pairs, then the list's own terminator.
  EXPECT_GE(data.size(), 1u);
  if (data.empty()) return {};
  EXPECT_EQ(data.back(), u'\0');
  std::vector<std::u16string> strings;
  std::u16string current;
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i]) {
      current.push_back(data[i]);
    } else {
      strings.push_back(current);
      current.clear();
    }
  }
  return strings;
}

TEST_F(MoveTest, DelayedOperationsAreRecordedAsWindowsRecordsThem) {
  ASSERT_EQ(SetCurrentDirectoryW(u"C:\\mv"), TRUE);
  ASSERT_TRUE(MoveFileExW(u"C:\\mv\\tmp\\Agent.exe", u"C:\\mv\\Agent.exe",
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  ASSERT_TRUE(MoveFileExW(u"sub\\..\\old.dll", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExW(u"c:/mv/a.txt", u"D:\\b.txt", MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExW(u"C:\\Start Menu\\Marlowen", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT |
                                                                    MOVEFILE_REPLACE_EXISTING));
  const std::vector<std::u16string> expected = {
      u"\\??\\C:\\mv\\tmp\\Agent.exe", u"!\\??\\C:\\mv\\Agent.exe",
      u"\\??\\C:\\mv\\old.dll",        u"",
      u"\\??\\c:\\mv\\a.txt",          u"\\??\\D:\\b.txt",  // the drive letter as written
      u"\\??\\C:\\Start Menu\\Marlowen", u"",
  };
  EXPECT_EQ(PendingOperations(), expected);
  SetCurrentDirectoryW(W(test::Root()).c_str());
}

}  // namespace
}  // namespace winhost
