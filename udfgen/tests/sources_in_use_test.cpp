// udfimage beside another process that holds a source open and lets nobody else read it: a source
// with bytes is refused by name; an empty one is recorded empty, since udfimage does not open a file
// its scan found empty.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "run_command.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(UdfimageSourcesInUse, ASourceWithBytesIsRefusedAnEmptyOneIsNotOpened) {
  const struct {
    const char* what;
    std::string content;
    int status;
    std::string message;
  } cases[] = {
      {"bytes", "held", 1, "into the image: in use by another process"},
      {"empty", "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    WriteBytes(temp / "tree" / "a.txt", "a");
    const fs::path held = temp / "tree" / "held.bin";
    WriteBytes(held, c.content);
    const HANDLE holder = CreateFileW(held.u16string().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const RunResult run = RunCommand(std::string(UDFIMAGE) + " -q " + Quote((temp / "tree").string()) + " " +
                                     Quote((temp / "out.udf").string()));
    CloseHandle(holder);
    EXPECT_EQ(c.status, run.status) << run.output;
    EXPECT_EQ(c.status == 0, fs::exists(temp / "out.udf")) << run.output;
    if (!c.message.empty()) {
      EXPECT_NE(std::string::npos, run.output.find(held.string() + " " + c.message)) << run.output;
    }
  }
}

}  // namespace
