// Share modes between handles of one process and between processes of the machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>

#include <filesystem>

#include "test_machine.h"

namespace winhost {
namespace {

using test::HostC;

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, D = DELETE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(HostC("share"));
    std::filesystem::create_directories(HostC("share"));
    test::WriteHostFile(HostC("share/Held.txt"), "held");
    test::WriteHostFile(HostC("share/New.txt"), "new");
  }
  static HANDLE Open(DWORD access, DWORD share) {
    return CreateFileW(u"C:\\share\\held.txt", access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  }
};

TEST_F(ShareTest, SecondOpenMustFitTheFirst) {
  struct Case {
    DWORD access1, share1, access2, share2;
    bool opens;
  } cases[] = {
      {R, SR, R, SR, true},
      {R, SR, W, SR | SW, false},           // the first denies writing
      {R, SR | SW, W, SR | SW, true},
      {W, SR, R, SR, false},                // the second denies the writing the first does
      {W, SR | SW, R, SR | SW, true},
      {R, 0, R, SR | SW | SD, false},
      {D, SR | SW | SD, R, SR | SW, false},  // the second denies deleting
      {D, SR | SW | SD, R, SR | SW | SD, true},
      {FILE_READ_ATTRIBUTES, 0, W, 0, true},  // attribute-only handles take no part in sharing
      {W, 0, FILE_READ_ATTRIBUTES, 0, true},
  };
  for (const Case& c : cases) {
    HANDLE first = Open(c.access1, c.share1);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(c.access2, c.share2);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens)
        << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2;
    if (second == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    else CloseHandle(second);
    CloseHandle(first);
    // Once the first is closed the second always opens.
    second = Open(c.access2, c.share2);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
  }
}

TEST_F(ShareTest, DevicesAreSharedByEveryone) {
  HANDLE first = CreateFileW(u"C:\\share\\NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  HANDLE second = CreateFileW(u"nul", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(second, "gone", 4, &n, nullptr));
  EXPECT_EQ(n, 4u);
  CloseHandle(second);
  CloseHandle(first);
}

// A child process that holds Held.txt open with the given share mode until it is killed.
class Holder {
 public:
  Holder(DWORD access, DWORD share) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      HANDLE h = CreateFileW(u"C:\\share\\held.txt", access, share, nullptr, OPEN_EXISTING, 0, nullptr);
      const char state = h == INVALID_HANDLE_VALUE ? 'x' : 'k';
      [[maybe_unused]] auto n = write(ready[1], &state, 1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char state = 0;
    EXPECT_EQ(read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'k') << "the child could not open the file";
    close(ready[0]);
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  ~Holder() { Kill(); }

 private:
  pid_t pid_ = 0;
};

TEST_F(ShareTest, AnotherProcessHoldingTheFileOpenStopsReplacingAndDeleting) {
  struct Case {
    const char* what;
    DWORD childAccess, childShare;
    BOOL (*run)();
  } cases[] = {
      {"open for writing", R, SR, [] {
         HANDLE h = Open(W, SR | SW | SD);
         if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
         return static_cast<BOOL>(h != INVALID_HANDLE_VALUE);
       }},
      {"replace", R, SR | SW,
       [] { return MoveFileExW(u"C:\\share\\new.txt", u"C:\\share\\held.txt", MOVEFILE_REPLACE_EXISTING); }},
      {"move", W, SR | SW, [] { return MoveFileExW(u"C:\\share\\held.txt", u"C:\\share\\moved.txt", 0); }},
      {"delete", R, SR, [] { return DeleteFileW(u"C:\\share\\held.txt"); }},
      {"copy over", R, SR | SD, [] { return CopyFileW(u"C:\\share\\new.txt", u"C:\\share\\held.txt", FALSE); }},
  };
  for (const Case& c : cases) {
    SetUp();
    Holder holder(c.childAccess, c.childShare);
    SetLastError(0);
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << c.what;
    EXPECT_EQ(test::ReadHostFile(HostC("share/Held.txt")), "held") << c.what;
    // The locks die with the process.
    holder.Kill();
    EXPECT_TRUE(c.run()) << c.what << " after the holder died";
  }
}

}  // namespace
}  // namespace winhost
