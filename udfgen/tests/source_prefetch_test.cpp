// udfimage's opens of its sources ahead of the writer: which files reach the page cache, how far ahead
// of the writer, the handles the writer takes, and that it ends when the writer stops, wherever that
// is, with nothing left open.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "source_prefetch.h"
#include "source_tree.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Whether every page of the file is in the page cache.
bool Cached(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  fstat(fd, &st);
  void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return false;
  const size_t pages = (static_cast<size_t>(st.st_size) + 4095) / 4096;
  std::vector<unsigned char> resident(pages);
  bool all = mincore(map, static_cast<size_t>(st.st_size), resident.data()) == 0;
  for (unsigned char page : resident) all = all && (page & 1);
  munmap(map, static_cast<size_t>(st.st_size));
  return all;
}

// Puts the file's pages out of the cache; false where the file system keeps them (tmpfs).
bool Evict(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
  return !Cached(path);
}

bool BecomesCached(const fs::path& path) {
  for (int i = 0; i < 1000; ++i) {
    if (Cached(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(SourcePrefetch, TakesHalfOfAFullWindowBeforeGoingOn) {
  constexpr uint64_t kSmall = 4096, kMiB = 1 << 20;
  const auto sizes = [](std::initializer_list<std::pair<size_t, uint64_t>> runs) {
    std::deque<uint64_t> ahead;
    for (const auto& [count, bytes] : runs) ahead.insert(ahead.end(), count, bytes);
    return ahead;
  };
  const struct {
    const char* what;
    std::deque<uint64_t> ahead;
    size_t toTake;
  } cases[] = {
      {"full by files: half of them", sizes({{SourcePrefetch::kAheadFiles, kSmall}}), SourcePrefetch::kAheadFiles / 2},
      {"full by bytes: half of them", sizes({{32, kMiB}}), 16},
      {"an odd count rounds up", sizes({{3, kSmall}}), 2},
      {"one file", sizes({{1, kMiB}}), 1},
      // Half the files leave 25 MiB ahead: more are taken until no more than 16 MiB are.
      {"small files first, then large ones", sizes({{20, kSmall}, {31, kMiB}}), 35},
      // Large files count no bytes (the host reads them itself).
      {"large files ahead", sizes({{4, 0}, {2, kSmall}}), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(c.toTake, SourcePrefetch::FilesToTake(c.ahead)) << c.what;
}

TEST(SourcePrefetch, OpensTheWritersNextFilesAheadWithinItsBounds) {
  TempFolder folder;
  // An empty file (never opened: it takes no place ahead), then three folders of small files.
  constexpr int kFolders = 3, kPerFolder = 400;
  WriteBytes(folder / "empty", "");
  for (int f = 0; f < kFolders; ++f)
    for (int i = 0; i < kPerFolder; ++i)
      WriteBytes(folder / ("folder-" + std::to_string(f)) / ("file-" + std::to_string(i)), std::string(4096, 's'));
  const SourceTree tree = ScanSourceTree(folder.path(), FileIdentity{});
  ASSERT_TRUE(tree.problems.empty());
  std::vector<size_t> small;
  for (size_t i = 0; i < tree.entries.size(); ++i) {
    if (SourcePrefetch::Opens(tree.entries[i])) small.push_back(i);
  }
  ASSERT_EQ(small.size(), size_t(kFolders * kPerFolder));
  const auto path = [&](size_t index) { return fs::path(tree.PathOf(static_cast<int>(index))); };
  for (const size_t i : small) {
    if (!Evict(path(i))) GTEST_SKIP() << "this file system keeps files in memory";
  }
  // A file that turned into a pipe after the scan is opened without waiting for a writer of the pipe.
  const size_t pipe = small[3];
  fs::remove(path(pipe));
  ASSERT_EQ(mkfifo(path(pipe).c_str(), 0600), 0);
  const size_t descriptors = OpenDescriptors();

  {
    SourcePrefetch prefetch(tree, true);
    const auto take = [&](size_t index) {
      const HANDLE handle = prefetch.Take(index);
      EXPECT_NE(handle, INVALID_HANDLE_VALUE) << index;
      return handle;
    };
    // The first files the writer will want, as many as the bound allows, and then no more.
    const size_t last = SourcePrefetch::kAheadFiles - 1;
    ASSERT_TRUE(BecomesCached(path(small[last])));
    for (size_t k = 0; k <= last; ++k) {
      if (k == 3) continue;  // the pipe
      EXPECT_TRUE(BecomesCached(path(small[k]))) << k;
    }
    EXPECT_FALSE(Cached(path(small[last + 1])));
    // The writer's handle of the file it asks for gives the file's bytes, read as the library reads.
    const HANDLE first = take(small[0]);
    alignas(4096) static char buffer[65536];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(first, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(4096, 's'), std::string(buffer, read));
    CloseHandle(first);
    // Until the writer has taken half of the window, the thread waits.
    for (size_t k = 1; k + 1 < SourcePrefetch::kAheadFiles / 2; ++k) CloseHandle(take(small[k]));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(Cached(path(small[last + 1])));
    CloseHandle(take(small[SourcePrefetch::kAheadFiles / 2 - 1]));
    EXPECT_TRUE(BecomesCached(path(small[last + 1])));
    EXPECT_FALSE(Cached(path(small.back())));
    // The writer stops here: the thread ends with it, and closes what it opened.
  }
  EXPECT_FALSE(Cached(path(small.back())));
  EXPECT_EQ(descriptors, OpenDescriptors());
}

}  // namespace
