// udfimage's read-ahead of its sources: which files reach the page cache, how far ahead of the writer,
// and that it ends when the writer stops, wherever that is.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

TEST(SourcePrefetch, ReadsTheWritersNextSmallFilesAheadWithinItsBounds) {
  TempFolder folder;
  // Three folders of small files, and one file too large to be read ahead at the front.
  constexpr int kFolders = 3, kPerFolder = 400;
  WriteBytes(folder / "large.bin", std::string(SourcePrefetch::kLargest + 4096, 'L'));
  for (int f = 0; f < kFolders; ++f)
    for (int i = 0; i < kPerFolder; ++i)
      WriteBytes(folder / ("folder-" + std::to_string(f)) / ("file-" + std::to_string(i)), std::string(4096, 's'));
  const SourceTree tree = ScanSourceTree(folder.path(), FileIdentity{});
  ASSERT_TRUE(tree.problems.empty());
  std::vector<size_t> small;
  size_t large = 0;
  for (size_t i = 0; i < tree.entries.size(); ++i) {
    if (tree.entries[i].isFolder) continue;
    if (tree.entries[i].size > SourcePrefetch::kLargest) large = i;
    else small.push_back(i);
  }
  ASSERT_EQ(small.size(), size_t(kFolders * kPerFolder));
  const auto path = [&](size_t index) { return fs::path(tree.PathOf(static_cast<int>(index))); };
  for (size_t i = 0; i < tree.entries.size(); ++i) {
    if (!tree.entries[i].isFolder && !Evict(path(i))) GTEST_SKIP() << "this file system keeps files in memory";
  }
  // A file that turned into a pipe after the scan is passed over, without waiting for a writer.
  const size_t pipe = small[3];
  fs::remove(path(pipe));
  ASSERT_EQ(mkfifo(path(pipe).c_str(), 0600), 0);

  {
    SourcePrefetch prefetch(tree);
    prefetch.Reached(large);
    // The first files the writer will want, as many as the bound allows, and then no more.
    const size_t last = SourcePrefetch::kAheadFiles - 1;
    ASSERT_TRUE(BecomesCached(path(small[last])));
    for (size_t k = 0; k <= last; ++k) {
      if (k == 3) continue;  // the pipe
      EXPECT_TRUE(BecomesCached(path(small[k]))) << k;
    }
    EXPECT_FALSE(Cached(path(small[last + 2])));
    EXPECT_FALSE(Cached(path(large)));
    // Once the writer has taken half of them, the thread goes on.
    prefetch.Reached(small[SourcePrefetch::kAheadFiles / 2 + 1]);
    EXPECT_TRUE(BecomesCached(path(small[last + 2])));
    EXPECT_FALSE(Cached(path(small.back())));
    // The writer stops here: the thread ends with it.
  }
  EXPECT_FALSE(Cached(path(small.back())));
}

}  // namespace
