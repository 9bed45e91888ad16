// Opening, reading, writing and positioning files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "../linux/files/file_object.h"
#include "test_machine.h"
#include <winhost/handles.h>

namespace winhost {
namespace {

using test::HostC;
using test::W;

class FilesIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(HostC("io"));
    std::filesystem::create_directories(HostC("io"));
    test::WriteHostFile(HostC("io/Existing.txt"), "old content");
  }
  static HANDLE Open(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
    return CreateFileW(W(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
  }
};

TEST_F(FilesIoTest, DispositionsFollowWindows) {
  struct Case {
    const char* path;
    DWORD disposition;
    bool opens;
    DWORD error;         // last error after the call
    const char* content;  // of the file afterwards, nullptr when it must not exist
  } cases[] = {
      {R"(C:\io\existing.txt)", OPEN_EXISTING, true, ERROR_SUCCESS, "old content"},
      {R"(C:\io\existing.txt)", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old content"},
      {R"(C:\io\existing.txt)", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {R"(C:\io\existing.txt)", TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
      {R"(C:\io\existing.txt)", CREATE_NEW, false, ERROR_FILE_EXISTS, "old content"},
      {R"(C:\io\new.txt)", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {R"(C:\io\new.txt)", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {R"(C:\io\new.txt)", CREATE_NEW, true, ERROR_SUCCESS, ""},
      {R"(C:\io\new.txt)", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
      {R"(C:\io\new.txt)", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {R"(C:\io\missing\new.txt)", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
      {R"(C:\io\missing\new.txt)", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    SetLastError(12345);
    HANDLE h = Open(c.path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.path << " " << c.disposition;
    EXPECT_EQ(GetLastError(), c.error) << c.path << " " << c.disposition;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    const std::string name = std::string(c.path).find("new") != std::string::npos ? "io/new.txt" : "io/Existing.txt";
    if (c.content) EXPECT_EQ(test::ReadHostFile(HostC(name)), c.content) << c.path << " " << c.disposition;
    else EXPECT_FALSE(test::HostExists(HostC(name))) << c.path;
  }
}

TEST_F(FilesIoTest, WritesReadsAndPositions) {
  HANDLE h = Open(R"(C:\io\data.bin)", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  LARGE_INTEGER size{}, pos{}, move{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 11);

  move.QuadPart = -5;
  ASSERT_TRUE(SetFilePointerEx(h, move, &pos, FILE_END));
  EXPECT_EQ(pos.QuadPart, 6);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buffer, "world");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));  // at the end: success with 0 bytes
  EXPECT_EQ(n, 0u);

  move.QuadPart = -100;
  EXPECT_FALSE(SetFilePointerEx(h, move, &pos, FILE_CURRENT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 5u);
  ASSERT_TRUE(FlushFileBuffers(h));

  OVERLAPPED at{};
  at.Offset = 1;
  ASSERT_TRUE(ReadFile(h, buffer, 3, &n, &at));
  EXPECT_EQ(std::string(buffer, n), "ell");
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FilesIoTest, RightsAreEnforced) {
  char buffer[4];
  DWORD n = 0;
  HANDLE reader = Open(R"(C:\io\existing.txt)", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);

  HANDLE writer = Open(R"(C:\io\existing.txt)", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReadFile(writer, buffer, 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(writer);

  // Appending access alone writes at the end whatever the position.
  HANDLE appender = Open(R"(C:\io\existing.txt)", FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(appender, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WriteFile(appender, "!", 1, &n, nullptr));
  CloseHandle(appender);
  EXPECT_EQ(test::ReadHostFile(HostC("io/Existing.txt")), "old content!");

  // A read-only file opens for reading only; a folder only with backup semantics.
  chmod(HostC("io/Existing.txt").c_str(), 0444);
  EXPECT_EQ(Open(R"(C:\io\existing.txt)", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE ro = Open(R"(C:\io\existing.txt)", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(ro, INVALID_HANDLE_VALUE);
  CloseHandle(ro);
  EXPECT_EQ(Open(R"(C:\io)", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE dir = Open(R"(C:\io)", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(dir, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReadFile(dir, buffer, 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  CloseHandle(dir);
}

TEST_F(FilesIoTest, DeleteOnCloseRemovesTheFile) {
  HANDLE h = Open(R"(C:\io\temp.tmp)", GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(test::HostExists(HostC("io/temp.tmp")));
  CloseHandle(h);
  EXPECT_FALSE(test::HostExists(HostC("io/temp.tmp")));
}

// Unbuffered transfers: whole sectors at sector offsets from sector-aligned memory, else error 87.
class UnbufferedTest : public FilesIoTest {
 protected:
  void SetUp() override {
    FilesIoTest::SetUp();
    block_ = static_cast<char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(block_, nullptr);
  }
  void TearDown() override { VirtualFree(block_, 0, MEM_RELEASE); }
  char* block_ = nullptr;
  DWORD n_ = 0;
};

TEST_F(UnbufferedTest, AlignmentRulesGiveError87) {
  HANDLE h = Open(R"(C:\io\image.udf)", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_FLAG_NO_BUFFERING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::memset(block_, 'a', 65536);
  struct Case {
    std::size_t bufferOffset;
    DWORD length;
    bool ok;
  } cases[] = {
      {0, 65536, true}, {0, 2048, true}, {0, 512, true}, {1, 2048, false}, {256, 2048, false},
      {0, 100, false},  {0, 2049, false}, {512, 1024, true},
  };
  LONGLONG expected = 0;
  for (const Case& c : cases) {
    DWORD n = 0;
    SetLastError(0);
    EXPECT_EQ(WriteFile(h, block_ + c.bufferOffset, c.length, &n, nullptr), c.ok ? TRUE : FALSE)
        << c.bufferOffset << "+" << c.length;
    if (c.ok) {
      expected += c.length;
      EXPECT_EQ(n, c.length);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
      EXPECT_EQ(n, 0u);
    }
  }
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, expected);
  // An unaligned position makes the next transfer fail.
  LARGE_INTEGER move;
  move.QuadPart = 100;
  ASSERT_TRUE(SetFilePointerEx(h, move, nullptr, FILE_BEGIN));
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(h, block_, 512, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(h);
}

TEST_F(UnbufferedTest, ReadsShortAtTheEndOfAnUnalignedFile) {
  test::WriteHostFile(HostC("io/big.bin"), std::string(70000, 'b'));
  HANDLE h = Open(R"(C:\io\big.bin)", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Whole chunks, then the rest, then the end: the unaligned position after the short read is no error.
  for (DWORD expected : {65536u, 4464u, 0u, 0u}) {
    DWORD n = 12345;
    ASSERT_TRUE(ReadFile(h, block_, 65536, &n, nullptr)) << expected;
    EXPECT_EQ(n, expected);
  }
  EXPECT_FALSE(ReadFile(h, block_, 100, &n_, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Within the file an unaligned position is refused.
  LARGE_INTEGER move;
  move.QuadPart = 100;
  ASSERT_TRUE(SetFilePointerEx(h, move, nullptr, FILE_BEGIN));
  EXPECT_FALSE(ReadFile(h, block_, 512, &n_, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  OVERLAPPED at{};
  at.Offset = 69632;  // aligned, 368 bytes before the end
  ASSERT_TRUE(ReadFile(h, block_, 512, &n_, &at));
  EXPECT_EQ(n_, 368u);
  at.Offset = 70000;  // the end, but an explicit unaligned offset
  EXPECT_FALSE(ReadFile(h, block_, 512, &n_, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(h);
}

TEST_F(UnbufferedTest, FileSystemsWithoutDirectIoFallBackToBuffered) {
  // procfs refuses O_DIRECT: the handle keeps the Windows rules and reads through the page cache.
  HANDLE h = CreateFileW(u"/proc/self/status", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_NO_BUFFERING, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  auto file = LookupHandleAs<FileObject>(h);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->unbuffered());
  EXPECT_FALSE(file->host().direct());
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(h, block_, 4096, &n, nullptr));
  EXPECT_GT(n, 0u);
  EXPECT_EQ(std::string(block_, 5), "Name:");
  file.reset();
  CloseHandle(h);

  // The machine's drive allows direct transfers.
  h = Open(R"(C:\io\direct.bin)", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_FLAG_NO_BUFFERING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(LookupHandleAs<FileObject>(h)->host().direct());
  ASSERT_TRUE(WriteFile(h, block_, 4096, &n, nullptr));
  CloseHandle(h);
}

TEST_F(UnbufferedTest, SmallFilesThatOnlyThisHandleReadsComeThroughTheCache) {
  // Only a file of at most 1 MiB, read and not written by the handle, with writers denied, is read
  // through the page cache; the handle keeps the unbuffered rules.
  struct Case {
    std::size_t size;
    DWORD access, share;
    bool direct;
  } cases[] = {
      {4096, GENERIC_READ, FILE_SHARE_READ, false},
      {1 << 20, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, false},
      {(1 << 20) + 4096, GENERIC_READ, FILE_SHARE_READ, true},
      {4096, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {4096, GENERIC_READ | GENERIC_WRITE, 0, true},
  };
  for (const Case& c : cases) {
    const std::string bytes(c.size, 'c');
    test::WriteHostFile(HostC("io/source.bin"), bytes);
    HANDLE h = Open(R"(C:\io\source.bin)", c.access, c.share, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.size;
    EXPECT_EQ(LookupHandleAs<FileObject>(h)->host().direct(), c.direct) << c.size << " " << c.share;
    std::string read;
    for (DWORD n = 1; n > 0;) {
      ASSERT_TRUE(ReadFile(h, block_, 65536, &n, nullptr)) << c.size;
      read.append(block_, n);
    }
    EXPECT_EQ(read, bytes) << c.size;
    EXPECT_FALSE(ReadFile(h, block_ + 1, 512, &n_, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(h);
  }
}

TEST(MemoryTest, VirtualAllocGivesAlignedZeroedPages) {
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, 100000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 65536, 0u);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[99999], 0);
  p[99999] = 1;
  EXPECT_FALSE(VirtualFree(p, 4096, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(VirtualFree(p + 4096, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Reserve first, commit later.
  auto* r = static_cast<char*>(VirtualAlloc(nullptr, 1 << 20, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(VirtualAlloc(r + 65536, 4096, MEM_COMMIT, PAGE_READWRITE), r + 65536);
  r[65536] = 7;
  EXPECT_TRUE(VirtualFree(r + 65536, 4096, MEM_DECOMMIT));
  EXPECT_TRUE(VirtualFree(r, 0, MEM_RELEASE));
}

}  // namespace
}  // namespace winhost
