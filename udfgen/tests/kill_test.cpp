// A writer killed at any point after KyUdfGeneratorFlushEx returned leaves a complete image: the
// library has handed every byte to WriteFile by then, and the host layer's WriteFile returns once
// the kernel owns the data. So with the image's size left open (each write lengthens the file) and
// enforced (the file takes its size before the first write).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "run_command.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Writer {
  pid_t pid = -1;
  FILE* output = nullptr;  // its standard output
  int input = -1;          // its standard input; closing it lets a holding writer go on
};

Writer Start(const fs::path& folder, const fs::path& image, const char* mode, const char* size) {
  int out[2], in[2];
  if (pipe(out) != 0 || pipe(in) != 0) return {};
  Writer writer;
  writer.pid = fork();
  if (writer.pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(in[0], STDIN_FILENO);
    close(out[0]);
    close(in[1]);
    execl(KILL_WRITER, KILL_WRITER, folder.c_str(), image.c_str(), mode, size, nullptr);
    _exit(127);
  }
  close(out[1]);
  close(in[0]);
  writer.output = fdopen(out[0], "r");
  writer.input = in[1];
  return writer;
}

// The writer's report that its flush returned.
bool Flushed(const Writer& writer) {
  char line[64];
  return std::fgets(line, sizeof line, writer.output) != nullptr && std::string(line) == "flushed\n";
}

int End(Writer& writer) {
  int status = 0;
  waitpid(writer.pid, &status, 0);
  std::fclose(writer.output);
  close(writer.input);
  return status;
}

TEST(KilledWriter, ImageIsCompleteAfterTheFlush) {
  TempFolder temp;
  std::mt19937 random(20250101);
  // Large enough that the host layer hands the writes to the kernel's queue.
  for (int i = 0; i < 6; ++i) {
    std::string bytes(100000 + random() % 1500000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    WriteBytes(temp / "source" / ("file" + std::to_string(i) + ".bin"), bytes);
  }
  Writer reference = Start(temp / "source", temp / "reference.udf", "go", "open");
  ASSERT_TRUE(Flushed(reference));
  ASSERT_EQ(0, End(reference));
  const uint64_t size = fs::file_size(temp / "reference.udf");

  // Held after the flush (killed before its close for sure), or going on to its close and killed
  // somewhere on the way; the size left open or enforced as the tree needs (the same image).
  for (int round = 0; round < 24; ++round) {
    const bool hold = round % 2 == 0;
    const char* sizing = round < 12 ? "open" : "sized";
    SCOPED_TRACE((hold ? "held, " : "closing, ") + std::string(sizing) + ", round " + std::to_string(round));
    const fs::path image = temp / ("killed" + std::to_string(round) + ".udf");
    Writer writer = Start(temp / "source", image, hold ? "hold" : "go", sizing);
    ASSERT_TRUE(Flushed(writer));
    std::this_thread::sleep_for(std::chrono::microseconds(hold ? random() % 20000 : random() % 3000));
    kill(writer.pid, SIGKILL);
    End(writer);
    ASSERT_EQ(size, fs::file_size(image));
    // Every file's bytes where the writer put them, from sector 257 in the order it wrote them,
    // the closing anchor in the last sector, and a volume that udfinfo reads.
    const std::string bytes = ReadBytes(image);
    uint64_t at = 257 * 2048;
    for (const auto& entry : fs::directory_iterator(temp / "source")) {
      const std::string content = ReadBytes(entry.path());
      EXPECT_EQ(0, bytes.compare(at, content.size(), content)) << entry.path();
      at += (content.size() + 2047) / 2048 * 2048;
    }
    EXPECT_EQ(2, bytes[size - 2048]) << "anchor tag";
    const RunResult info = RunCommand("udfinfo " + Quote(image.string()));
    EXPECT_EQ(0, info.status) << info.output;
    EXPECT_NE(std::string::npos, info.output.find("numfiles=6\n")) << info.output;
  }
}

}  // namespace
