// The one way into a machine folder, both as openat2 does it and as the walk name by name that stands
// in for it on kernels without openat2: the same folder, the same answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <winhost/machine_files.h>

namespace {

namespace fs = std::filesystem;
using winhost::MachineFileKind;

class MachineFiles : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "winhost-machine-files-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    dir_ = pattern;
    root_ = dir_ + "/root";
    fs::create_directories(root_ + "/run/processes");
    fs::create_directories(dir_ + "/outside");
    std::ofstream(root_ + "/journal.log") << "line\n";
    std::ofstream(dir_ + "/outside/victim") << "kept";
    fs::create_symlink(dir_ + "/outside/victim", root_ + "/linked.log");
    fs::create_directory_symlink(dir_ + "/outside", root_ + "/linked");
    ASSERT_EQ(0, mkfifo((root_ + "/fifo").c_str(), 0600));
    rootFd_ = open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd_, 0);
  }
  void TearDown() override {
    close(rootFd_);
    fs::remove_all(dir_);
  }

  std::string dir_, root_;
  int rootFd_ = -1;
};

struct Opening {
  const char* relative;
  int flags;
  MachineFileKind kind;
  int error;  // 0: opens
};

TEST_F(MachineFiles, OpensOnlyWhatLiesBeneathTheRootWithoutLinksAndOfItsKind) {
  const Opening openings[] = {
      {"journal.log", O_RDONLY, MachineFileKind::File, 0},
      {"run/processes", O_RDONLY, MachineFileKind::Folder, 0},
      {"run/processes/12", O_WRONLY | O_CREAT, MachineFileKind::File, 0},
      {"linked.log", O_RDONLY, MachineFileKind::File, winhost::kLeadsThroughLink},
      {"linked.log", O_WRONLY | O_APPEND | O_CREAT, MachineFileKind::File, winhost::kLeadsThroughLink},
      {"linked/victim", O_WRONLY | O_TRUNC, MachineFileKind::File, winhost::kLeadsThroughLink},
      {"run/../../outside/victim", O_WRONLY, MachineFileKind::File, winhost::kLeadsOutside},
      {"fifo", O_RDONLY, MachineFileKind::File, winhost::kWrongKind},  // would block without the check
      {"fifo", O_RDWR | O_NONBLOCK, MachineFileKind::Fifo, 0},
      {"journal.log", O_RDONLY, MachineFileKind::Folder, winhost::kWrongKind},
      {"run", O_RDONLY, MachineFileKind::File, winhost::kWrongKind},
      {"missing", O_RDONLY, MachineFileKind::File, ENOENT},
  };
  for (const Opening& o : openings) {
    const int fd = winhost::OpenBelow(root_, o.relative, o.flags, o.kind);
    const int error = fd < 0 ? errno : 0;
    if (fd >= 0) close(fd);
    EXPECT_EQ(o.error, error) << o.relative << ": " << winhost::MachineFileProblem(o.relative, error, o.kind);
  }
  EXPECT_EQ("kept", [&] {
    std::ifstream in(dir_ + "/outside/victim");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
}

TEST_F(MachineFiles, TheWalkByNamesRefusesWhatOpenat2Refuses) {
  const Opening openings[] = {
      {"journal.log", O_RDONLY, MachineFileKind::File, 0},
      {"run/processes/13", O_WRONLY | O_CREAT, MachineFileKind::File, 0},
      {"linked.log", O_WRONLY | O_APPEND, MachineFileKind::File, winhost::kLeadsThroughLink},
      {"linked/victim", O_RDONLY, MachineFileKind::File, winhost::kLeadsThroughLink},
      {"run/../../outside/victim", O_RDONLY, MachineFileKind::File, winhost::kLeadsOutside},
      {"/etc/passwd", O_RDONLY, MachineFileKind::File, winhost::kLeadsOutside},
  };
  for (const Opening& o : openings) {
    const int fd = winhost::OpenBelowByNames(rootFd_, o.relative, o.flags, 0644);
    const int error = fd < 0 ? errno : 0;
    if (fd >= 0) close(fd);
    EXPECT_EQ(o.error, error) << o.relative;
  }
  EXPECT_TRUE(fs::exists(root_ + "/run/processes/13"));
}

TEST_F(MachineFiles, ReadsAFileWholeOnlyWithinItsLimit) {
  std::string text;
  EXPECT_TRUE(winhost::ReadBelow(root_, "journal.log", 5, &text));
  EXPECT_EQ("line\n", text);
  EXPECT_FALSE(winhost::ReadBelow(root_, "journal.log", 4, &text));
  EXPECT_EQ(EFBIG, errno);
  EXPECT_FALSE(winhost::ReadBelow(root_, "fifo", 100, &text));
  EXPECT_EQ(winhost::kWrongKind, errno);
}

}  // namespace
