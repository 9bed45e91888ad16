// udfimage refuses bad input clearly and leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_command.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct BadInput {
  const char* name;
  std::string arguments;  // after the program; {T} stands for the temporary folder
  int status;
  std::string message;
};

TEST(Udfimage, RefusesBadInputAndKeepsNothing) {
  TempFolder temp;
  WriteBytes(temp / "tree" / "a.txt", "a");
  WriteBytes(temp / "huge" / "small.txt", "b");
  WriteBytes(temp / "huge" / "huge.bin", "");
  fs::resize_file(temp / "huge" / "huge.bin", 251255107585ULL);  // sparse: one byte too many
  const BadInput cases[] = {
      {"missing folder", "{T}/nothing {T}/out.udf", 2, "{T}/nothing: no such folder"},
      {"output that cannot be created", "{T}/tree {T}/missing/out.udf", 1,
       "cannot create {T}/missing/out.udf: path not found"},
      {"file too large for one File Entry", "{T}/huge {T}/out.udf", 2,
       "{T}/huge/huge.bin: 251255107585 bytes, more than one file of an image can hold (251255107584)"},
      {"size below what the tree needs", "-s 1000000 {T}/tree {T}/out.udf", 1, "the tree needs 1064960 bytes, more than the size given (1000000)"},
      {"image inside the tree", "{T}/tree {T}/tree/out.udf", 2, "cannot lie inside the folder"},
      {"not a size", "-s 12x {T}/tree {T}/out.udf", 2, "not a size in bytes: 12x"},
  };
  for (const BadInput& c : cases) {
    auto expand = [&](std::string text) {
      for (size_t at; (at = text.find("{T}")) != std::string::npos;) text.replace(at, 3, temp.path().string());
      return text;
    };
    const RunResult run = RunCommand(std::string(UDFIMAGE) + " -q " + expand(c.arguments));
    EXPECT_EQ(c.status, run.status) << c.name << ": " << run.output;
    EXPECT_NE(std::string::npos, run.output.find(expand(c.message))) << c.name << ": " << run.output;
    EXPECT_FALSE(fs::exists(temp / "out.udf")) << c.name;
    EXPECT_FALSE(fs::exists(temp / "tree" / "out.udf")) << c.name;
  }
}

TEST(Udfimage, WriteThatFailsLateIsNoSuccess) {
  // The file size limit stops the image's last writes; they are queued behind the calls that made
  // them, so the failure shows as late as the close of the image.
  TempFolder temp;
  WriteBytes(temp / "tree" / "data.bin", std::string(4 << 20, 'd'));
  // The image is 5,257,216 bytes; the limit stops it in the metadata after the data.
  const RunResult made =
      RunCommand("sh -c " + Quote("trap '' XFSZ; exec prlimit --fsize=5120000 " + Quote(UDFIMAGE) + " -q " +
                                  Quote((temp / "tree").string()) + " " + Quote((temp / "out.udf").string())));
  EXPECT_EQ(1, made.status) << made.output;
  EXPECT_NE(std::string::npos, made.output.find("Output file write error -31")) << made.output;
  EXPECT_NE(std::string::npos, made.output.find("nothing kept")) << made.output;
  EXPECT_FALSE(fs::exists(temp / "out.udf"));
}

}  // namespace
