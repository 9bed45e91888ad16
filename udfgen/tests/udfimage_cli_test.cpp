// udfimage refuses bad input clearly, and never destroys or leaves behind what it did not make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "run_command.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Every file below `folder` with what it holds ("<folder>", "<fifo>", "-> target" for the others; a
// file longer than a line by its size and a hash), to show that a run changed nothing.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    const std::string relative = path.lexically_relative(folder).string();
    if (it->is_symlink()) {
      entries[relative] = "-> " + fs::read_symlink(path).string();
      it.disable_recursion_pending();
    } else if (it->is_directory()) {
      entries[relative] = "<folder>";
    } else if (it->is_fifo()) {
      entries[relative] = "<fifo>";
    } else if (it->file_size() > (64 << 20)) {
      entries[relative] = "<" + std::to_string(it->file_size()) + " bytes>";
    } else {
      const std::string bytes = ReadBytes(path);
      entries[relative] = bytes.size() <= 64 ? bytes
                                             : "<" + std::to_string(bytes.size()) + " bytes, hash " +
                                                   std::to_string(std::hash<std::string>()(bytes)) + ">";
    }
  }
  return entries;
}

std::vector<std::string> Keys(const std::map<std::string, std::string>& entries) {
  std::vector<std::string> keys;
  for (const auto& entry : entries) keys.push_back(entry.first);
  return keys;
}

std::string Expand(std::string text, const fs::path& temp) {
  for (size_t at; (at = text.find("{T}")) != std::string::npos;) text.replace(at, 3, temp.string());
  return text;
}

struct BadInput {
  const char* name;
  std::function<void(const fs::path& temp)> prepare;  // beyond the tree {T}/tree with a.txt
  std::string arguments;                              // after the program; {T}: the temporary folder
  int status;
  std::string message;
};

TEST(Udfimage, RefusesBadInputAndChangesNothing) {
  // 255 bytes, the most a name holds here: both are recorded as their first 250 units and ".txt".
  const std::string tooLong = std::string(250, 'n') + "1.txt";
  const std::string tooLong2 = std::string(250, 'n') + "2.txt";
  const BadInput cases[] = {
      {"missing folder", nullptr, "{T}/nothing {T}/out.udf", 2, "{T}/nothing: no such file or folder"},
      {"a file as the folder", nullptr, "{T}/tree/a.txt {T}/out.udf", 2, "{T}/tree/a.txt is not a folder"},
      {"a folder as the image", [](const fs::path& t) { fs::create_directory(t / "out.udf"); }, "{T}/tree {T}/out.udf",
       2, "{T}/out.udf is a folder"},
      {"an empty folder as the image", [](const fs::path& t) { fs::create_directory(t / "empty"); },
       "{T}/tree {T}/empty", 2, "{T}/empty is a folder"},
      {"a device as the image", nullptr, "{T}/tree /dev/null", 2, "/dev/null is a device"},
      {"a FIFO as the image", [](const fs::path& t) { mkfifo((t / "fifo").c_str(), 0644); }, "{T}/tree {T}/fifo", 2,
       "{T}/fifo is a FIFO"},
      {"a read-only image",
       [](const fs::path& t) {
         WriteBytes(t / "ro.udf", "old image");
         fs::permissions(t / "ro.udf", fs::perms::owner_read);
       },
       "{T}/tree {T}/ro.udf", 2, "{T}/ro.udf is read-only; it is left as it is"},
      {"the image a hard link to a source",
       [](const fs::path& t) { fs::create_hard_link(t / "tree/a.txt", t / "h.udf"); }, "{T}/tree {T}/h.udf", 2,
       "{T}/tree/a.txt: the image to write is this very file"},
      {"a source a link to the image",
       [](const fs::path& t) {
         WriteBytes(t / "out.udf", "old image");
         fs::create_symlink(t / "out.udf", t / "tree/link");
       },
       "{T}/tree {T}/out.udf", 2, "{T}/tree/link: the image to write is this very file"},
      {"the image in a missing folder", nullptr, "{T}/tree {T}/missing/out.udf", 2,
       "{T}/missing/out.udf: the folder {T}/missing does not exist"},
      {"an existing image and a wrong size", [](const fs::path& t) { WriteBytes(t / "out.udf", "old image"); },
       "-s 12x {T}/tree {T}/out.udf", 2, "not a size in bytes: 12x"},
      {"a size of 0", nullptr, "-s 0 {T}/tree {T}/out.udf", 2, "-s 0: an image cannot be 0 bytes"},
      {"a size past 2^32 sectors", nullptr, "-s 8796093022208 {T}/tree {T}/out.udf", 2,
       "-s 8796093022208: more than an image can hold (8796093020160 bytes: 4294967295 sectors of 2048 bytes"},
      {"an existing image and a size below the tree's",
       [](const fs::path& t) { WriteBytes(t / "out.udf", "old image"); }, "-s 1000000 {T}/tree {T}/out.udf", 1,
       "the tree needs 1064960 bytes, more than the size given (1000000); {T}/out.udf is as it was"},
      {"image inside the tree", nullptr, "{T}/tree {T}/tree/out.udf", 2, "cannot lie inside the folder"},
      {"a file too large for one File Entry",
       [](const fs::path& t) {
         WriteBytes(t / "tree/huge.bin", "");
         fs::resize_file(t / "tree/huge.bin", 251255107585ULL);  // sparse: one byte too many
       },
       "{T}/tree {T}/out.udf", 2,
       "{T}/tree/huge.bin: 251255107585 bytes, more than one file of an image can hold (251255107584)"},
      {"names equal once shortened",
       [&](const fs::path& t) {
         WriteBytes(t / "tree/sub" / tooLong, "1");
         WriteBytes(t / "tree/sub" / tooLong2, "2");
       },
       "{T}/tree {T}/out.udf", 2,
       "{T}/tree/sub/" + tooLong + " and {T}/tree/sub/" + tooLong2 + ": the image would record both under one name"},
      {"a folder name that is not UTF-8 as the label", [](const fs::path& t) { fs::create_directory(t / "bad\xff"); },
       "{T}/bad\xff {T}/out.udf", 2,
       "the folder's name bad\xff is not valid UTF-8, so it cannot be the label; give one with --label"},
  };
  for (const BadInput& c : cases) {
    TempFolder temp;
    WriteBytes(temp / "tree" / "a.txt", "a");
    if (c.prepare) c.prepare(temp.path());
    const auto before = Snapshot(temp.path());
    const RunResult run = RunCommand(std::string(UDFIMAGE) + " -q " + Expand(c.arguments, temp.path()));
    EXPECT_EQ(c.status, run.status) << c.name << ": " << run.output;
    EXPECT_NE(std::string::npos, run.output.find(Expand(c.message, temp.path()))) << c.name << ": " << run.output;
    EXPECT_EQ(before, Snapshot(temp.path())) << c.name << ": nothing changed, nothing left behind";
  }
}

TEST(Udfimage, FolderWithMoreSubfoldersThanItsLinkCountRecordsIsRefused) {
  TempFolder temp(FastTempBase());
  fs::create_directories(temp / "tree" / "many");
  for (int i = 0; i <= 65534; ++i) fs::create_directory(temp / "tree" / "many" / std::to_string(i));
  const RunResult run = RunCommand(std::string(UDFIMAGE) + " -q " + Quote((temp / "tree").string()) + " " +
                                   Quote((temp / "out.udf").string()));
  EXPECT_EQ(2, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find((temp / "tree" / "many").string() +
                                               ": 65535 subfolders, more than one folder of an image can hold (65534"))
      << run.output;
  EXPECT_EQ((std::vector<std::string>{"tree"}), std::vector<std::string>{fs::directory_iterator(temp.path())->path().filename()})
      << "nothing written";
}

TEST(Udfimage, TreeDeeperThanTheHostLetsItHoldOpenIsRefused) {
  // Every level has two subfolders, so the scan holds one folder open per level while it reads the
  // first; 100 levels under a limit of 50 descriptors.
  TempFolder temp;
  fs::path folder = temp / "tree";
  for (int depth = 0; depth < 100; ++depth) {
    fs::create_directories(folder / "b");
    folder /= "a";
  }
  fs::create_directories(folder);
  const RunResult run = RunCommand("prlimit --nofile=50:50 " + Quote(UDFIMAGE) + " -q " + Quote((temp / "tree").string()) +
                                   " " + Quote((temp / "out.udf").string()));
  EXPECT_EQ(2, run.status) << run.output;
  EXPECT_NE(std::string::npos,
            run.output.find(" the folder: the tree is deeper than this host lets one process hold folders open (Too "
                            "many open files)"))
      << run.output;
  EXPECT_FALSE(fs::exists(temp / "out.udf"));
}

TEST(Udfimage, HelpNamesTheExitCodes) {
  const RunResult run = RunCommand(std::string(UDFIMAGE) + " --help");
  EXPECT_EQ(0, run.status);
  for (const char* line : {"  0    the image was made", "  1    the image could not be written; IMAGE is as it was",
                           "  2    wrong arguments", "  130  interrupted"})
    EXPECT_NE(std::string::npos, run.output.find(line)) << line;
}

TEST(Udfimage, LongLabelIsNotedAsCut) {
  std::string emoji;
  for (int i = 0; i < 18; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  const struct {
    std::string label;
    std::string note;
  } cases[] = {
      {std::string(40, 'L'), "(30 characters); it records \"" + std::string(30, 'L') + "\""},
      // 15 units would split the eighth pair: the label keeps 7 characters.
      {emoji, "(15 characters when one is beyond Latin-1); it records \"" + emoji.substr(0, 7 * 4) + "\""},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    WriteBytes(temp / "tree" / "a.txt", "a");
    const RunResult run = RunCommand(std::string(UDFIMAGE) + " -q -l " + Quote(c.label) + " " +
                                     Quote((temp / "tree").string()) + " " + Quote((temp / "out.udf").string()));
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("the label is longer than the volume identifier holds " + c.note))
        << run.output;
  }
}

TEST(Udfimage, SummaryGivesTheSizeMade) {
  // 3,000,000 bytes are 1464 sectors and 1,536 bytes: the image is the sectors, and says so.
  TempFolder temp;
  WriteBytes(temp / "tree" / "a.txt", "a");
  const RunResult run = RunCommand(std::string(UDFIMAGE) + " -q -s 3000000 --erase " + Quote((temp / "tree").string()) +
                                   " " + Quote((temp / "out.udf").string()));
  ASSERT_EQ(0, run.status) << run.output;
  EXPECT_EQ(2998272u, fs::file_size(temp / "out.udf"));
  for (const char* line :
       {"note: the image is 2998272 bytes, the size given rounded down to whole 2048-byte sectors",
        "1 bytes of file data in 2048 bytes of sectors + 1062912 bytes of overhead + 1933312 bytes unused = 2998272 "
        "bytes",
        "note: --erase is for recording onto a disc (--drive); an image file ignores it"})
    EXPECT_NE(std::string::npos, run.output.find(line)) << line << "\n" << run.output;
}

TEST(Udfimage, ReplacesAnExistingImageWhole) {
  TempFolder temp;
  WriteBytes(temp / "tree" / "a.txt", "a");
  WriteBytes(temp / "out.udf", "old image");
  fs::create_symlink("out.udf", temp / "link.udf");
  // Through the link: the file it names is replaced, the link stays.
  const RunResult run = RunCommand(std::string(UDFIMAGE) + " -q " + Quote((temp / "tree").string()) + " " +
                                   Quote((temp / "link.udf").string()));
  ASSERT_EQ(0, run.status) << run.output;
  EXPECT_TRUE(fs::is_symlink(temp / "link.udf"));
  EXPECT_EQ(uint64_t{520} * 2048, fs::file_size(temp / "out.udf"));
  const auto after = Snapshot(temp.path());
  EXPECT_EQ((std::vector<std::string>{"link.udf", "out.udf", "tree", "tree/a.txt"}), Keys(after))
      << "no temporary file is left";
  EXPECT_EQ("-> out.udf", after.at("link.udf"));
}

TEST(Udfimage, InterruptedRunLeavesTheOldImage) {
  // Stopped while it writes (its temporary file exists), sent SIGINT or SIGTERM, let go: it removes
  // its temporary file and dies of the signal.
  TempFolder temp;
  for (int i = 0; i < 64; ++i) WriteBytes(temp / "tree" / ("f" + std::to_string(i)), std::string(1 << 20, 'x'));
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    WriteBytes(temp / "out.udf", "old image");
    const auto before = Snapshot(temp.path());
    bool caught = false;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
      const pid_t child = fork();
      if (child == 0) {
        execl(UDFIMAGE, UDFIMAGE, "-q", (temp / "tree").c_str(), (temp / "out.udf").c_str(), nullptr);
        _exit(127);
      }
      // Waits for the temporary file, then holds the writer still.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!caught && std::chrono::steady_clock::now() < deadline && waitpid(child, nullptr, WNOHANG) == 0) {
        for (const auto& entry : fs::directory_iterator(temp.path()))
          if (entry.path().filename().string().rfind(".out.udf.udfimage-", 0) == 0) caught = true;
        if (caught) kill(child, SIGSTOP);
      }
      if (!caught) continue;
      kill(child, signal);
      kill(child, SIGCONT);
      int status = 0;
      ASSERT_EQ(child, waitpid(child, &status, 0));
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
    ASSERT_TRUE(caught) << "the writer was never seen at work";
    EXPECT_EQ(before, Snapshot(temp.path()));
  }
}

// Starts udfimage on `tree` into `image` and stops it once its temporary file beside the image (not
// `known`) has bytes; the child and that file, or -1 when the run ended first.
std::pair<pid_t, fs::path> StartWriting(const fs::path& tree, const fs::path& image, const fs::path& known = {}) {
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execl(UDFIMAGE, UDFIMAGE, "-q", tree.c_str(), image.c_str(), nullptr);
    _exit(127);
  }
  const std::string hidden = "." + image.filename().string().substr(0, 20);
  while (waitpid(child, nullptr, WNOHANG) == 0) {
    for (const auto& entry : fs::directory_iterator(image.parent_path())) {
      std::error_code error;
      if (entry.path() != known && entry.path().filename().string().rfind(hidden, 0) == 0 &&
          fs::file_size(entry.path(), error) > 0 && !error) {
        kill(child, SIGSTOP);
        return {child, entry.path()};
      }
    }
  }
  return {-1, {}};
}

TEST(Udfimage, KilledRunsLeftoversAreRemovedByTheNextRun) {
  // SIGKILL cannot be caught: the temporary file of a killed run stays until the next run into the
  // same image finds its maker gone. A run that is still at work keeps its own. The image's name is
  // as long as a name can be (255 bytes), and the temporary name beside it must fit too.
  TempFolder temp;
  for (int i = 0; i < 64; ++i) WriteBytes(temp / "tree" / ("f" + std::to_string(i)), std::string(1 << 20, 'x'));
  const fs::path image = temp / (std::string(251, 'i') + ".udf");
  auto [working, its] = StartWriting(temp / "tree", image);
  ASSERT_NE(-1, working) << "the writer was never seen at work";
  auto [killed, leftover] = StartWriting(temp / "tree", image, its);
  ASSERT_NE(-1, killed) << "the writer was never seen at work";
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);

  const RunResult run =
      RunCommand(std::string(UDFIMAGE) + " -q " + Quote((temp / "tree").string()) + " " + Quote(image.string()));
  EXPECT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos,
            run.output.find("removed " + leftover.string() + ", left by a run that was stopped before it finished"))
      << run.output;
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(its)) << "the working run's file is its own";
  EXPECT_GT(fs::file_size(image), uint64_t{64} << 20);

  kill(working, SIGTERM);
  kill(working, SIGCONT);
  waitpid(working, nullptr, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{image.filename().string(), "tree"}), names) << "nothing else is left";
}

// Whether the stopped process `pid` holds open a file whose path ends in `name`.
bool HoldsOpen(pid_t pid, const std::string& name) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (target.size() >= name.size() && target.compare(target.size() - name.size(), name.size(), name) == 0)
      return true;
  }
  return false;
}

struct ChangeCase {
  const char* name;
  std::string options;
  std::function<void(const fs::path& file)> change;
  int status;
  std::string message;
};

TEST(Udfimage, SourceThatChangesWhileItIsReadIsNamed) {
  // The writer is held still while the library reads the first, large source, and the last source
  // is changed before it is read.
  const auto append = [](const fs::path& file) { std::ofstream(file, std::ios::app) << std::string(10000, 'g'); };
  const ChangeCase cases[] = {
      {"shrunk", "", [](const fs::path& f) { fs::resize_file(f, 10); }, 1,
       "z-last.txt changed while it was read: 100000 bytes when the tree was read, 10 bytes now"},
      {"shrunk, accepted", "--accept-changed", [](const fs::path& f) { fs::resize_file(f, 10); }, 0,
       "z-last.txt changed while it was read: 100000 bytes when the tree was read, 10 bytes read, modified since "
       "the tree was read; the image records it as it was read"},
      {"grown", "", append, 1,
       "z-last.txt changed while it was read: 100000 bytes when the tree was read, 110000 bytes now"},
      {"grown past its sectors, accepted", "--accept-changed", append, 1,
       "it grew past the room the image's size keeps for it"},
      {"grown, accepted, open size", "--accept-changed --open-size", append, 0,
       "110000 bytes read, modified since the tree was read; the image records it as it was read"},
      {"touched", "",
       [](const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) - std::chrono::hours(1)); }, 1,
       "z-last.txt changed while it was read: 100000 bytes when the tree was read, 100000 bytes read, modified "
       "since the tree was read"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    WriteBytes(temp / "tree" / "a-big.bin", std::string(64 << 20, 'b'));
    WriteBytes(temp / "out.udf", "old image");
    bool changed = false;
    int status = -1;
    for (int attempt = 0; attempt < 20 && !changed; ++attempt) {
      WriteBytes(temp / "tree" / "z-last.txt", std::string(100000, 'z'));
      const pid_t child = fork();
      if (child == 0) {
        const int log = open((temp / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        const std::string command = std::string(UDFIMAGE) + " -q " + c.options + " " + Quote((temp / "tree").string()) +
                                    " " + Quote((temp / "out.udf").string());
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), nullptr);
        _exit(127);
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!changed && std::chrono::steady_clock::now() < deadline && waitpid(child, nullptr, WNOHANG) == 0) {
        if (!HoldsOpen(child, "/a-big.bin")) continue;
        kill(child, SIGSTOP);
        // Still at the first source once it is stopped: the last one is read after the change.
        if (HoldsOpen(child, "/a-big.bin")) {
          c.change(temp / "tree" / "z-last.txt");
          changed = true;
        }
        kill(child, SIGCONT);
      }
      int waited = 0;
      ASSERT_EQ(child, waitpid(child, &waited, 0));
      status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    }
    ASSERT_TRUE(changed) << "the writer was never seen at its first source";
    const std::string output = ReadBytes(temp / "log");
    EXPECT_EQ(c.status, status) << output;
    EXPECT_NE(std::string::npos, output.find(c.message)) << output;
    if (c.status == 0) {
      EXPECT_NE(std::string::npos, output.find(" = " + std::to_string(fs::file_size(temp / "out.udf")) + " bytes"))
          << "the summary gives the size made: " << output;
    } else {
      EXPECT_EQ("old image", ReadBytes(temp / "out.udf"));
      EXPECT_NE(std::string::npos, output.find("out.udf is as it was")) << output;
    }
  }
}

TEST(Udfimage, WriteThatFailsLateIsNoSuccess) {
  // The file size limit stops the image's last writes, which the host may have taken before it
  // wrote them: the failure shows as late as the close of the image.
  TempFolder temp;
  WriteBytes(temp / "tree" / "data.bin", std::string(4 << 20, 'd'));
  // The image is 5,257,216 bytes; the limit stops it in the metadata after the data.
  const RunResult made =
      RunCommand("sh -c " + Quote("trap '' XFSZ; exec prlimit --fsize=5120000 " + Quote(UDFIMAGE) + " -q " +
                                  Quote((temp / "tree").string()) + " " + Quote((temp / "out.udf").string())));
  EXPECT_EQ(1, made.status) << made.output;
  EXPECT_NE(std::string::npos, made.output.find("Output file write error")) << made.output;
  EXPECT_NE(std::string::npos, made.output.find("is as it was")) << made.output;
  EXPECT_EQ((std::vector<std::string>{"tree", "tree/data.bin"}), Keys(Snapshot(temp.path())));
}

}  // namespace
