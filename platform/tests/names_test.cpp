// Attributes, folders, deleting, the current folder and full path names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <shlobj.h>

#include <filesystem>

#include "test_machine.h"

namespace winhost {
namespace {

using test::HostC;
using test::W;

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(HostC("names"));
    std::filesystem::create_directories(HostC("names/Full/Inner"));
    std::filesystem::create_directories(HostC("names/Empty"));
    test::WriteHostFile(HostC("names/File.txt"), "abc");
    test::WriteHostFile(HostC("names/ReadOnly.txt"), "abc");
    chmod(HostC("names/ReadOnly.txt").c_str(), 0444);
  }
  void TearDown() override { chdir(test::Root().c_str()); }
};

TEST_F(NamesTest, AttributesOfFilesAndFolders) {
  EXPECT_EQ(GetFileAttributesW(u"C:\\NAMES\\file.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(u"C:\\names\\readonly.txt"),
            static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\names\\full"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\names\\none.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"C:\\none\\none.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\names\\file.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 3u);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);

  ASSERT_TRUE(SetFileAttributesW(u"C:\\names\\readonly.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"C:\\names\\readonly.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\names\\file.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(DeleteFileW(u"C:\\names\\file.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(NamesTest, FoldersAndDeletionFollowWindows) {
  struct Case {
    const char* what;
    BOOL (*run)();
    DWORD error;  // 0: success
  } cases[] = {
      {"create", [] { return CreateDirectoryW(u"C:\\names\\New", nullptr); }, 0},
      {"create existing", [] { return CreateDirectoryW(u"C:\\names\\FULL", nullptr); }, ERROR_ALREADY_EXISTS},
      {"create in missing", [] { return CreateDirectoryW(u"C:\\names\\no\\New", nullptr); }, ERROR_PATH_NOT_FOUND},
      {"remove empty", [] { return RemoveDirectoryW(u"C:\\names\\empty"); }, 0},
      {"remove full", [] { return RemoveDirectoryW(u"C:\\names\\full"); }, ERROR_DIR_NOT_EMPTY},
      {"remove a file", [] { return RemoveDirectoryW(u"C:\\names\\file.txt"); }, ERROR_DIRECTORY},
      {"remove missing", [] { return RemoveDirectoryW(u"C:\\names\\none"); }, ERROR_FILE_NOT_FOUND},
      {"delete", [] { return DeleteFileW(u"C:\\names\\FILE.TXT"); }, 0},
      {"delete missing", [] { return DeleteFileW(u"C:\\names\\none.txt"); }, ERROR_FILE_NOT_FOUND},
      {"delete in missing", [] { return DeleteFileW(u"C:\\none\\none.txt"); }, ERROR_PATH_NOT_FOUND},
      {"delete a folder", [] { return DeleteFileW(u"C:\\names\\full"); }, ERROR_ACCESS_DENIED},
      {"delete read-only", [] { return DeleteFileW(u"C:\\names\\readonly.txt"); }, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SetUp();
    SetLastError(0);
    const BOOL ok = c.run();
    EXPECT_EQ(ok ? 0u : GetLastError(), c.error) << c.what;
  }
  SetUp();
  ASSERT_TRUE(CreateDirectoryW(u"C:\\names\\NewName", nullptr));
  EXPECT_TRUE(test::HostExists(HostC("names/NewName")));
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\names\\Empty"));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\names\\Empty"));  // the process's own current folder
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST_F(NamesTest, ShellCreatesWholeFolderChains) {
  struct Case {
    const char* path;
    int result;
  } cases[] = {
      {R"(C:\names\a\b\c)", ERROR_SUCCESS},
      {R"(C:\names\Full\Inner)", ERROR_ALREADY_EXISTS},
      {R"(C:\names\file.txt)", ERROR_ALREADY_EXISTS},
      {R"(C:\names\file.txt\sub)", ERROR_PATH_NOT_FOUND},
      {R"(names\relative)", ERROR_BAD_PATHNAME},
      {R"(Q:\x)", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, W(c.path).c_str(), nullptr), c.result) << c.path;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.result)) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_directory(HostC("names/a/b/c")));
}

TEST_F(NamesTest, CurrentFolderIsTheHostsAndIsShownInWindowsForm) {
  ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\NAMES\\full"));
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), 13u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\names\\Full");
  EXPECT_EQ(GetCurrentDirectoryW(13, buffer), 14u);  // too short: the size needed
  char host[4096];
  ASSERT_NE(getcwd(host, sizeof host), nullptr);
  EXPECT_EQ(std::string(host), HostC("names/Full"));

  ASSERT_TRUE(SetCurrentDirectoryW(u"inner"));
  EXPECT_EQ(GetFileAttributesW(u"..\\..\\file.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetCurrentDirectoryW(u"\\"));
  GetCurrentDirectoryW(MAX_PATH, buffer);
  EXPECT_EQ(std::u16string(buffer), u"C:\\");

  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\names\\file.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\names\\none"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(NamesTest, FullPathNamesAndTheirFilePart) {
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\names"));
  WCHAR buffer[MAX_PATH];
  LPWSTR part = nullptr;
  EXPECT_EQ(GetFullPathNameW(u"sub\\..\\x.txt", MAX_PATH, buffer, &part), 14u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\names\\x.txt");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(std::u16string(part), u"x.txt");
  EXPECT_EQ(GetFullPathNameW(u"C:\\a\\", MAX_PATH, buffer, &part), 5u);
  EXPECT_EQ(part, nullptr);
  EXPECT_EQ(GetFullPathNameW(u"x.txt", 14, buffer, &part), 15u);  // too short: the size needed
}

}  // namespace
}  // namespace winhost
