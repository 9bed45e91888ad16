// Images made by udfimage (and by the Windows DLL under wine), read back by independent readers:
// udfinfo (udftools), libudfread (through udfread_list) and 7-Zip.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "image_readers.h"
#include "run_command.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

using readers::Expected;
using readers::Pattern;
using readers::Readers;
using readers::ReadTree;
using readers::Tree;

class ReadersAgree : public ::testing::Test {
 protected:
  // udfimage of the tree in both size modes; every reader on what it can read.
  void CheckTree(const Tree& tree) {
    const TempFolder& temp = readers.temp;
    const fs::path source = temp / "source";
    tree.WriteTo(source);
    for (const bool enforced : {true, false}) {
      SCOPED_TRACE(enforced ? "exact size" : "open size");
      const fs::path image = temp / (enforced ? "exact.udf" : "open.udf");
      const RunResult made =
          RunCommand(Quote(UDFIMAGE) + " -q -l " + Quote(tree.label) + (enforced ? "" : " --open-size") + " " +
                     Quote(source.string()) + " " + Quote(image.string()));
      ASSERT_EQ(0, made.status) << made.output;
      CheckSize(made.output, image, tree, enforced);
      readers.CheckUdfinfo(image, tree);
      readers.CheckUdfread(image, tree, temp / (enforced ? "udfread-exact" : "udfread-open"));
      if (enforced) readers.CheckSevenZip(image, tree, temp / "7zip");
    }
  }

  // The summary's parts add up: the data rounded to sectors plus the overhead is the image's size,
  // with or without enforcing it; with it, the last anchor closes that size.
  void CheckSize(const std::string& summary, const fs::path& image, const Tree& tree, bool enforced) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(summary, match,
                                  std::regex("(\\d+) bytes of sectors \\+ (\\d+) bytes of overhead = (\\d+) bytes")))
        << summary;
    const uint64_t overhead = std::stoull(match[2]);
    EXPECT_EQ(tree.DataSectorBytes(), std::stoull(match[1]));
    EXPECT_EQ(overhead + tree.DataSectorBytes(), std::stoull(match[3]));
    EXPECT_EQ(overhead + tree.DataSectorBytes(), fs::file_size(image));
    const std::string bytes = ReadBytes(image);
    const bool anchorIn256 = bytes.size() > 257 * 2048 && bytes[256 * 2048] == 2 && bytes[256 * 2048 + 1] == 0;
    EXPECT_EQ(enforced, anchorIn256);
  }

  Readers readers;
};

TEST_F(ReadersAgree, EmptyTree) {
  CheckTree(Tree{"EMPTY", {}, {}});
}

TEST_F(ReadersAgree, NestedFolders) {
  Tree tree{"NESTED", {"a/b/c/d", "a/e", "f"}, {}};
  tree.Add("a/b/c/d/deep.txt", "deep\n");
  tree.Add("a/top.txt", "top\n");
  tree.Add("a/b/middle.bin", Pattern(3000, 1));
  tree.Add("root.txt", "root\n");
  CheckTree(tree);
}

TEST_F(ReadersAgree, NamesAboveLatin1) {
  Tree tree{"Ünïcødé €", {"Ωμέγα", "Ωμέγα/日本"}, {}};
  tree.Add("Ωμέγα/日本/語.txt", "語\n");
  tree.Add("Zürich €.txt", Pattern(5000, 2));
  tree.Add("Ωμέγα/Ελληνικά.dat", "alpha beta\n");
  CheckTree(tree);
}

TEST_F(ReadersAgree, LongNamesAreShortened) {
  // 255 bytes are the most a Linux name holds: 255 ASCII units become 254, one unit above 0xFF
  // among 254 limits the name to 127; both keep their extension.
  const std::string ascii = std::string(251, 'a') + ".txt";
  const std::string wide = "Ā" + std::string(249, 'b') + ".dat";
  Tree tree{"LONG", {}, {}};
  tree.Add(ascii, "ascii\n", std::string(250, 'a') + ".txt");
  tree.Add(wide, "wide\n", "Ā" + std::string(122, 'b') + ".dat");
  tree.Add("short.txt", "short\n");
  CheckTree(tree);
}

TEST_F(ReadersAgree, CutsKeepSurrogatePairsWhole) {
  // Characters beyond the BMP are two UTF-16 units each: 'ab' and 63 of them (128 units) are cut to
  // 126, an 18-character label to 7 in the 32-byte identifiers; the 128-byte one holds it all.
  // libudfread decodes each unit on its own, so 7-Zip reads the name and udfinfo the label fields.
  std::string emoji;
  for (int i = 0; i < 63; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600
  const std::string label = emoji.substr(0, 18 * 4);
  Tree tree{label, {}, {}};
  tree.Add("ab" + emoji, "pairs\n", "ab" + emoji.substr(0, 62 * 4));
  const fs::path source = readers.temp / "source";
  tree.WriteTo(source);
  const fs::path image = readers.temp / "pairs.udf";
  const RunResult made =
      RunCommand(Quote(UDFIMAGE) + " -q -l " + Quote(label) + " " + Quote(source.string()) + " " + Quote(image.string()));
  ASSERT_EQ(0, made.status) << made.output;
  const RunResult info = RunCommand("udfinfo --utf8 " + Quote(image.string()));
  ASSERT_EQ(0, info.status) << info.output;
  for (const std::string field : {"\nlabel=" + label, "\nlvid=" + label, "\nvid=" + label.substr(0, 7 * 4),
                                  "\nfsid=" + label.substr(0, 7 * 4)})
    EXPECT_NE(std::string::npos, info.output.find(field + "\n")) << field << "\n" << info.output;
  readers.CheckSevenZip(image, tree, readers.temp / "7zip");
}

TEST_F(ReadersAgree, EmptyFiles) {
  Tree tree{"EMPTYFILES", {"sub"}, {}};
  tree.Add("empty1", "");
  tree.Add("sub/empty2", "");
  tree.Add("zzz-after.txt", "data after empty files\n");
  CheckTree(tree);
}

TEST_F(ReadersAgree, SizesAroundSectorsAndChunks) {
  Tree tree{"SIZES", {}, {}};
  unsigned seed = 10;
  for (const size_t size : {1, 2047, 2048, 2049, 65536, 10 * 1024 * 1024})
    tree.Add("file-" + std::to_string(size), Pattern(size, seed++));
  CheckTree(tree);
}

TEST_F(ReadersAgree, LinksToFilesAreFollowedOthersSkipped) {
  Tree tree{"LINKS", {"sub"}, {}};
  tree.Add("a.txt", "alpha");
  tree.Add("sub/b.txt", "beta");
  const fs::path source = readers.temp / "source";
  tree.WriteTo(source);
  fs::create_symlink("a.txt", source / "to-a");
  fs::create_directory_symlink("sub", source / "to-sub");
  fs::create_symlink("nothing", source / "dangling");
  fs::create_symlink("loop", source / "loop");
  tree.Add("to-a", "alpha");  // the file the link names
  const fs::path image = readers.temp / "links.udf";
  const RunResult made =
      RunCommand(Quote(UDFIMAGE) + " -q -l LINKS " + Quote(source.string()) + " " + Quote(image.string()));
  ASSERT_EQ(0, made.status) << made.output;
  EXPECT_NE(std::string::npos,
            made.output.find("skipped " + (source / "to-sub").string() + ": a link to a folder, not followed"))
      << made.output;
  EXPECT_NE(std::string::npos, made.output.find("skipped " + (source / "dangling").string() + ": a link to nothing"))
      << made.output;
  EXPECT_NE(std::string::npos,
            made.output.find("skipped " + (source / "loop").string() + ": a link that leads round in a loop"))
      << made.output;
  readers.CheckUdfread(image, tree, readers.temp / "udfread");
}

TEST_F(ReadersAgree, RandomTreeSizedExactly) {
  CheckTree(readers::RandomTree(20240601, 12, 60, 200000));
}

TEST_F(ReadersAgree, PathsTheHostCannotTakeAreReadAllTheSame) {
  // A folder whose name is not UTF-8 (so not the label), and below it a chain of folders whose
  // path is longer than the host's limit; each is made relative to its parent.
  const fs::path root = readers.temp / "latin1-\xe9";
  fs::create_directories(root);
  WriteBytes(root / "top.txt", "top\n");
  const std::string name(240, 'd');
  int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  std::string relative;
  for (int depth = 0; depth < 18; ++depth) {
    ASSERT_EQ(0, mkdirat(folder, name.c_str(), 0755));
    const int next = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(folder);
    folder = next;
    relative += (relative.empty() ? "" : "/") + name;
  }
  ASSERT_GT((root / relative).string().size(), size_t{PATH_MAX});
  const int file = openat(folder, "deep.txt", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(5, write(file, "deep\n", 5));
  close(file);
  close(folder);

  const fs::path image = readers.temp / "deep.udf";
  const RunResult made =
      RunCommand(Quote(UDFIMAGE) + " -q -l DEEP " + Quote(root.string()) + " " + Quote(image.string()));
  ASSERT_EQ(0, made.status) << made.output;
  Tree tree{"DEEP", {relative}, {}};
  tree.Add("top.txt", "top\n");
  tree.Add(relative + "/deep.txt", "deep\n");
  readers.CheckUdfinfo(image, tree);
  // The files' bytes, in the order written: the root's file, then the deepest one.
  const std::string bytes = ReadBytes(image);
  EXPECT_EQ("top\n", bytes.substr(257 * 2048, 4));
  EXPECT_EQ("deep\n", bytes.substr(258 * 2048, 5));
}

TEST_F(ReadersAgree, TreeDeeperThanACallStackHolds) {
  // 10,000 folders, each the only one in its parent, a file at the top and one at the bottom.
  const fs::path root = readers.temp / "deep";
  fs::create_directories(root);
  WriteBytes(root / "top.txt", "top\n");
  int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int depth = 0; depth < 10000; ++depth) {
    ASSERT_EQ(0, mkdirat(folder, "d", 0755));
    const int next = openat(folder, "d", O_RDONLY | O_DIRECTORY);
    close(folder);
    folder = next;
  }
  const int file = openat(folder, "deep.txt", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(5, write(file, "deep\n", 5));
  close(file);
  close(folder);

  const fs::path image = readers.temp / "deep.udf";
  const RunResult made = RunCommand(Quote(UDFIMAGE) + " -q -l DEEP " + Quote(root.string()) + " " + Quote(image.string()));
  ASSERT_EQ(0, made.status) << made.output;
  const RunResult info = RunCommand("udfinfo " + Quote(image.string()));
  ASSERT_EQ(0, info.status) << info.output;
  EXPECT_NE(std::string::npos, info.output.find("\nnumfiles=2\n")) << info.output;
  EXPECT_NE(std::string::npos, info.output.find("\nnumdirs=10001\n")) << info.output;
  const std::string bytes = ReadBytes(image);
  EXPECT_EQ("top\n", bytes.substr(257 * 2048, 4));
  EXPECT_EQ("deep\n", bytes.substr(258 * 2048, 5));
}

// The image that the 64-bit Windows DLL made under wine (udfgen.wine.image).
TEST(WineImage, ReadersAgree) {
  const char* folder = std::getenv("UDFGEN_WINE_DIR");
  ASSERT_NE(nullptr, folder) << "UDFGEN_WINE_DIR names the folder of the wine test";
  const fs::path root = folder;
  Tree tree{"WINE", {"folder"}, {}};
  for (const char* name : {"hello.txt", "empty.txt", "folder/data.bin", "folder/Über €.txt"})
    tree.Add(name, ReadBytes(root / "source" / name));
  ASSERT_EQ(100000u, tree.files[2].content.size());

  Readers readers;
  const fs::path image = root / "image.udf";
  EXPECT_EQ(fs::file_size(image) % 2048, 0u);
  readers.CheckUdfinfo(image, tree);
  readers.CheckUdfread(image, tree, readers.temp / "udfread");
  readers.CheckSevenZip(image, tree, readers.temp / "7zip");
}

}  // namespace
