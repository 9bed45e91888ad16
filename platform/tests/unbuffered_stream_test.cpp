// Unbuffered handles that stream: writes handed to the kernel (order, sectors of one block, late
// failures, a full disk, exit without a close, a killed writer, the page cache they hold) and read-ahead (contents and positions at
// every length, files that others may write).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <signal.h>

#include <windows.h>
#include <winhost/files.h>
#include <winhost/handles.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../linux/files/file_object.h"
#include "test_machine.h"

namespace winhost {
namespace {

using test::HostC;
using test::W;

constexpr DWORD kChunk = 65536;
constexpr DWORD kBlock = 4 << 20;

// A byte that depends on its file offset, so that data in the wrong place shows.
char PatternAt(std::uint64_t offset, char salt = 0) {
  return static_cast<char>((offset * 7 + offset / kChunk + static_cast<unsigned char>(salt)) % 251);
}

// Lengthens `bytes` by the pattern of the file bytes that follow.
void ExtendPattern(std::string& bytes, std::uint64_t length) {
  for (std::uint64_t end = bytes.size() + length; bytes.size() < end;) bytes += PatternAt(bytes.size());
}

std::string Pattern(std::uint64_t size) {
  std::string bytes;
  ExtendPattern(bytes, size);
  return bytes;
}

class UnbufferedStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(HostC("stream"));
    std::filesystem::create_directories(HostC("stream"));
    block_ = static_cast<char*>(VirtualAlloc(nullptr, kBlock, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(block_, nullptr);
  }
  void TearDown() override { VirtualFree(block_, 0, MEM_RELEASE); }

  static HANDLE OpenWriter(const std::string& path) {
    return CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_NO_BUFFERING, nullptr);
  }
  static HANDLE OpenReader(const std::string& path, DWORD share = FILE_SHARE_READ) {
    return CreateFileW(W(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
  }
  // Writes `length` bytes of the pattern for file offset `offset` (salted) with one WriteFile.
  BOOL WritePattern(HANDLE h, std::uint64_t offset, DWORD length, char salt = 0) {
    for (DWORD i = 0; i < length; ++i) block_[i] = PatternAt(offset + i, salt);
    DWORD n = 0;
    const BOOL ok = WriteFile(h, block_, length, &n, nullptr);
    EXPECT_EQ(n, ok ? length : 0);
    return ok;
  }

  char* block_ = nullptr;
};

TEST_F(UnbufferedStreamTest, StreamedWritesLandInOrder) {
  HANDLE h = OpenWriter(R"(C:\stream\image.bin)");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const auto file = LookupHandleAs<FileObject>(h);
  std::string expected;
  // A file of a chunk or two is written directly; from the third chunk on the handle writes behind.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(WritePattern(h, expected.size(), kChunk));
    ExtendPattern(expected, kChunk);
    EXPECT_EQ(file->WritesBehind(), i == 2);
  }

  // Lengths of every kind, past the part of the stream kept in the page cache.
  const DWORD lengths[] = {kChunk, 512, 4096, 2 * kChunk, kChunk - 2048, 2048, 3 << 20};
  for (int round = 0; expected.size() < (48u << 20); ++round) {
    const DWORD length = lengths[round % std::size(lengths)];
    ASSERT_TRUE(WritePattern(h, expected.size(), length));
    ExtendPattern(expected, length);
  }
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(h, block_ + 256, 4096, &n, nullptr)) << "unaligned memory";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WriteFile(h, block_, 1000, &n, nullptr)) << "part of a sector";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The end and the size count what is in flight; a write over data in flight lands after it.
  LARGE_INTEGER size{}, move{}, at{};
  ASSERT_TRUE(WritePattern(h, expected.size(), 3 * kChunk));
  ASSERT_TRUE(SetFilePointerEx(h, move, &at, FILE_END));
  ExtendPattern(expected, 3 * kChunk);
  EXPECT_EQ(static_cast<std::uint64_t>(at.QuadPart), expected.size());
  ASSERT_TRUE(WritePattern(h, expected.size(), 3 * kChunk));
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  ExtendPattern(expected, 3 * kChunk);
  EXPECT_EQ(static_cast<std::uint64_t>(size.QuadPart), expected.size());
  move.QuadPart = 1 << 20;
  ASSERT_TRUE(SetFilePointerEx(h, move, &at, FILE_BEGIN));
  ASSERT_TRUE(WritePattern(h, 1 << 20, 3 * kChunk, 'x'));
  for (DWORD i = 0; i < 3 * kChunk; ++i) expected[(1 << 20) + i] = PatternAt((1 << 20) + i, 'x');
  move.QuadPart = static_cast<LONGLONG>(expected.size());
  ASSERT_TRUE(SetFilePointerEx(h, move, &at, FILE_BEGIN));
  ASSERT_TRUE(WritePattern(h, expected.size(), kChunk));
  ExtendPattern(expected, kChunk);
  ASSERT_TRUE(CloseHandle(h));

  const std::string written = test::ReadHostFile(HostC("stream/image.bin"));
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "content differs";
  // The space reserved ahead of the data is given back at the close.
  struct statfs fs;
  struct stat st;
  ASSERT_EQ(stat(HostC("stream/image.bin").c_str(), &st), 0);
  if (statfs(HostC("stream").c_str(), &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC) {
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, expected.size() + (1 << 20));
  }
}

TEST_F(UnbufferedStreamTest, SectorWritesKeepTheBytesBeforeThem) {
  // Writes of one sector each: every one lengthens the file inside a file system block whose other
  // sectors were written by the calls just before. Several streams at once keep the disk and the
  // kernel's completions busy, as a loaded system does.
  constexpr int kStreams = 8;
  constexpr std::uint64_t kSize = 1 << 20;
  std::vector<std::thread> writers;
  for (int stream = 0; stream < kStreams; ++stream) {
    writers.emplace_back([stream] {
      const std::string name = "sectors" + std::to_string(stream) + ".bin";
      HANDLE h = OpenWriter(R"(C:\stream\)" + name);
      auto* sector = static_cast<char*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      ASSERT_NE(sector, nullptr);
      for (std::uint64_t offset = 0; offset < kSize; offset += 512) {
        for (DWORD i = 0; i < 512; ++i) sector[i] = PatternAt(offset + i);
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(h, sector, 512, &n, nullptr)) << name << " at " << offset;
      }
      EXPECT_TRUE(LookupHandleAs<FileObject>(h)->WritesBehind());
      EXPECT_TRUE(CloseHandle(h));
      VirtualFree(sector, 0, MEM_RELEASE);
      EXPECT_TRUE(test::ReadHostFile(HostC("stream/" + name)) == Pattern(kSize)) << name << ": content differs";
    });
  }
  for (std::thread& writer : writers) writer.join();
}

// The disk's verdict on every write-back: a failing disk.
long FailingDisk(long) { return -EIO; }

TEST_F(UnbufferedStreamTest, LateFailureFailsTheNextCallsAndTheClose) {
  // What follows a write that the disk refuses after its call returned: each of these calls reports it.
  for (const bool flushFirst : {true, false}) {
    SCOPED_TRACE(flushFirst ? "flush, write, close" : "close");
    HANDLE h = OpenWriter(R"(C:\stream\failing.bin)");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LookupHandleAs<FileObject>(h)->JudgeWritesBy(FailingDisk);
    for (DWORD i = 0; i < 3; ++i) ASSERT_TRUE(WritePattern(h, i * kChunk, kChunk));
    ASSERT_TRUE(LookupHandleAs<FileObject>(h)->WritesBehind());
    if (flushFirst) {
      EXPECT_FALSE(FlushFileBuffers(h));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_DEVICE));
      EXPECT_FALSE(WritePattern(h, 3 * kChunk, kChunk));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_DEVICE));
    }
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_DEVICE));
    DWORD n = 0;
    EXPECT_FALSE(WriteFile(h, block_, kChunk, &n, nullptr)) << "the handle is closed all the same";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST_F(UnbufferedStreamTest, FullDiskFailsTheCallItself) {
  const std::string small = HostC("stream/small");
  std::filesystem::create_directories(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  HANDLE h = OpenWriter(R"(C:\stream\small\full.bin)");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::uint64_t accepted = 0;
  while (WritePattern(h, accepted, kChunk)) accepted += kChunk;
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_TRUE(LookupHandleAs<FileObject>(h)->WritesBehind());
  EXPECT_GT(accepted, 2u * kChunk);
  // Every write that was accepted is in the file.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(test::ReadHostFile(small + "/full.bin") == Pattern(accepted));
  umount2(small.c_str(), MNT_DETACH);
}

TEST_F(UnbufferedStreamTest, ExitWithoutCloseLosesNothing) {
  const DWORD chunks = 48;
  EXPECT_EXIT(
      {
        HANDLE h = OpenWriter(R"(C:\stream\unclosed.bin)");
        for (DWORD i = 0; i < chunks; ++i) {
          if (!WritePattern(h, std::uint64_t{i} * kChunk, kChunk)) std::_Exit(1);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(test::ReadHostFile(HostC("stream/unclosed.bin")) == Pattern(std::uint64_t{chunks} * kChunk));
}

TEST_F(UnbufferedStreamTest, KilledWriterLosesNothingItsCallsTook) {
  // Killed the moment its last WriteFile returned, a writer has lost nothing: the kernel owned the
  // data. Several rounds, since the kernel's state at the kill differs each time.
  const DWORD chunks = 48;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EXIT(
        {
          HANDLE h = OpenWriter(R"(C:\stream\killed.bin)");
          for (DWORD i = 0; i < chunks; ++i) {
            if (!WritePattern(h, std::uint64_t{i} * kChunk, kChunk)) std::_Exit(1);
          }
          raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(test::ReadHostFile(HostC("stream/killed.bin")) == Pattern(std::uint64_t{chunks} * kChunk));
  }
}

TEST_F(UnbufferedStreamTest, StreamHoldsLittleOfThePageCache) {
  // An unbuffered stream goes through the page cache only on its way to the disk: what lies far
  // enough behind it is written back and dropped while it goes on.
  struct statfs fs;
  if (statfs(HostC("stream").c_str(), &fs) != 0 || fs.f_type != EXT4_SUPER_MAGIC) {
    GTEST_SKIP() << "pages of this file system are not dropped from the cache";
  }
  constexpr std::uint64_t kSize = 64 << 20;
  HANDLE h = OpenWriter(R"(C:\stream\long.bin)");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  for (std::uint64_t offset = 0; offset < kSize; offset += kChunk) ASSERT_TRUE(WritePattern(h, offset, kChunk));
  ASSERT_TRUE(LookupHandleAs<FileObject>(h)->WritesBehind());
  // Pages of the file in the cache now, while the handle is open.
  const auto resident = [] {
    const int fd = open(HostC("stream/long.bin").c_str(), O_RDONLY | O_CLOEXEC);
    void* map = fd >= 0 ? mmap(nullptr, kSize, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    std::vector<unsigned char> pages(kSize / 4096);
    std::uint64_t count = 0;
    if (map != MAP_FAILED && mincore(map, kSize, pages.data()) == 0) {
      for (const unsigned char page : pages) count += page & 1;
    }
    if (map != MAP_FAILED) munmap(map, kSize);
    if (fd >= 0) close(fd);
    return count * 4096;
  };
  EXPECT_LE(resident(), std::uint64_t{48} << 20) << "of " << kSize << " bytes written";
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_LE(resident(), std::uint64_t{1} << 20) << "after the close";
  EXPECT_TRUE(test::ReadHostFile(HostC("stream/long.bin")) == Pattern(kSize));
}

TEST_F(UnbufferedStreamTest, ReadAheadGivesEveryLengthInOrder) {
  const std::uint64_t sizes[] = {0, 1, 4096, kChunk, 70000, 1 << 20, (1 << 20) + 1, (2 << 20) + 4464};
  const DWORD requests[] = {512, kChunk, 2 << 20};  // the last one is larger than the window
  for (const std::uint64_t size : sizes) {
    test::WriteHostFile(HostC("stream/source.bin"), Pattern(size));
    for (const DWORD request : requests) {
      SCOPED_TRACE(std::to_string(size) + " bytes in pieces of " + std::to_string(request));
      HANDLE h = OpenReader(R"(C:\stream\source.bin)");
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      std::string read;
      DWORD n = 0;
      do {
        ASSERT_TRUE(ReadFile(h, block_, request, &n, nullptr));
        EXPECT_TRUE(n == request || read.size() + n == size) << "short before the end";
        read.append(block_, n);
      } while (n > 0);
      EXPECT_TRUE(read == Pattern(size));
      ASSERT_TRUE(ReadFile(h, block_, request, &n, nullptr));
      EXPECT_EQ(n, 0u) << "the end stays the end";
      LARGE_INTEGER zero{}, at{};
      ASSERT_TRUE(SetFilePointerEx(h, zero, &at, FILE_CURRENT));
      EXPECT_EQ(static_cast<std::uint64_t>(at.QuadPart), size);
      CloseHandle(h);
    }
  }
}

TEST_F(UnbufferedStreamTest, ReadAheadFollowsSeeksAndOffsets) {
  const std::string content = Pattern(3 << 20);
  test::WriteHostFile(HostC("stream/source.bin"), content);
  HANDLE h = OpenReader(R"(C:\stream\source.bin)");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  struct Step {
    LONGLONG seekTo;     // -1: read on from where the last read ended
    LONGLONG offset;     // >= 0: an explicit offset (OVERLAPPED)
    DWORD length;
  } steps[] = {
      {-1, -1, kChunk}, {-1, -1, kChunk}, {512, -1, kChunk}, {-1, -1, 4096},
      {-1, (2 << 20) + 1024, 2048}, {-1, -1, kChunk}, {(1 << 20) - 512, -1, kChunk}, {0, -1, 512},
  };
  LONGLONG position = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.seekTo) + "/" + std::to_string(s.offset) + "/" + std::to_string(s.length));
    DWORD n = 0;
    LONGLONG from = position;
    if (s.seekTo >= 0) {
      LARGE_INTEGER move;
      move.QuadPart = s.seekTo;
      ASSERT_TRUE(SetFilePointerEx(h, move, nullptr, FILE_BEGIN));
      from = s.seekTo;
    }
    if (s.offset >= 0) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(s.offset);
      ASSERT_TRUE(ReadFile(h, block_, s.length, &n, &at));
      from = s.offset;
    } else {
      ASSERT_TRUE(ReadFile(h, block_, s.length, &n, nullptr));
    }
    ASSERT_EQ(n, s.length);
    EXPECT_TRUE(std::string(block_, n) == content.substr(from, n));
    position = from + n;
  }
  CloseHandle(h);
}

TEST_F(UnbufferedStreamTest, FileThatOthersMayWriteIsNotReadAhead) {
  test::WriteHostFile(HostC("stream/shared.bin"), Pattern(2 << 20));
  HANDLE reader = OpenReader(R"(C:\stream\shared.bin)", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(reader, block_, kChunk, &n, nullptr));
  HANDLE writer = CreateFileW(W(R"(C:\stream\shared.bin)").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  at.Offset = kChunk;
  ASSERT_TRUE(WriteFile(writer, "changed", 7, &n, &at));
  CloseHandle(writer);
  ASSERT_TRUE(ReadFile(reader, block_, kChunk, &n, nullptr));
  EXPECT_EQ(std::string(block_, 7), "changed");
  CloseHandle(reader);
}

// A file opened by what a scan saw is read as it is, or its reads fail when it is no longer that file.
TEST_F(UnbufferedStreamTest, SeenFileReadsAsSeenOrFails) {
  struct Case {
    const char* what;
    std::uint64_t seen, size;  // the size seen, the size the file has at the open
    DWORD request;
    bool folder;  // a folder stands where the file was seen
    bool ok;
  } cases[] = {
      {"as seen", 4096, 4096, kChunk, false, true},
      {"as seen, a whole request", kChunk, kChunk, kChunk, false, true},
      {"as seen, the largest looked at once", 1 << 20, 1 << 20, kChunk, false, true},
      {"too large to trust the scan", 2 << 20, 2 << 20, kChunk, false, true},
      {"grown", 4096, 5000, kChunk, false, false},
      {"grown past a whole request", kChunk, kChunk + 1, kChunk, false, false},
      {"shrunk", 8192, 4096, kChunk, false, false},
      {"emptied", 8192, 0, 4096, false, false},
      {"a folder now", 4096, 0, kChunk, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(HostC("stream/seen"));
    if (c.folder) std::filesystem::create_directories(HostC("stream/seen"));
    else test::WriteHostFile(HostC("stream/seen"), Pattern(c.size));
    HANDLE h = OpenSeenFileForReading(W(R"(C:\stream\seen)").c_str(), c.seen);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string read;
    DWORD n = 0;
    BOOL ok = TRUE;
    do {
      ok = ReadFile(h, block_, c.request, &n, nullptr);
      read.append(block_, n);
    } while (ok && n > 0);
    EXPECT_EQ(ok == TRUE, c.ok);
    if (c.ok) {
      EXPECT_TRUE(read == Pattern(c.size));
      EXPECT_TRUE(ReadFile(h, block_, c.request, &n, nullptr));
      EXPECT_EQ(n, 0u) << "the end stays the end";
    } else if (!c.folder) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    }
    CloseHandle(h);
  }
}

// Opened by what was seen, a source still shares only reading: no writer while it is open, and none
// open before it.
TEST_F(UnbufferedStreamTest, SeenFileSharesOnlyReading) {
  test::WriteHostFile(HostC("stream/seen"), Pattern(4096));
  const utf16::String path = W(R"(C:\stream\seen)");
  HANDLE seen = OpenSeenFileForReading(path.c_str(), 4096);
  ASSERT_NE(seen, INVALID_HANDLE_VALUE);
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  HANDLE reader = OpenReader(R"(C:\stream\seen)");
  EXPECT_NE(reader, INVALID_HANDLE_VALUE) << "other readers are welcome";
  CloseHandle(reader);
  CloseHandle(seen);
  writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenSeenFileForReading(path.c_str(), 4096), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(writer);
}

}  // namespace
}  // namespace winhost
