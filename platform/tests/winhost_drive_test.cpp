// winhost drive end to end: its arguments, a drive's life in a machine, a program of the machine
// recording onto it (on Windows 7 and on XP, the way each takes a drive), and the export read by
// udfinfo and 7-Zip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using winhost::test::RunResult;

RunResult Winhost(std::vector<std::string> args) {
  args.insert(args.begin(), WINHOST_TOOL);
  return winhost::test::Run(args);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DriveTool : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "winhost-drive-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    dir_ = pattern;
    root_ = dir_ + "/machine";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Machine(const std::string& version = "6.1") {
    const RunResult r = Winhost({"create", root_, "--version", version, "--arch", "x86"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  RunResult Drive(std::vector<std::string> args) {
    args.insert(args.begin(), {"drive", root_});
    return Winhost(args);
  }
  RunResult Probe(std::vector<std::string> args) {
    args.insert(args.begin(), {"run", root_, "--", DEVICE_PROBE});
    return Winhost(args);
  }
  // A small UDF image made by udfimage.
  fs::path Image() {
    const fs::path tree = dir_ + "/tree";
    fs::create_directories(tree / "docs");
    std::ofstream(tree / "docs" / "readme.txt") << "recorded through the emulated drive\n";
    std::ofstream(tree / "data.bin") << std::string(300000, 'x');
    const fs::path image = dir_ + "/image.udf";
    const RunResult r =
        winhost::test::Run({UDFIMAGE_TOOL, "--quiet", "--label", "RECORDED", tree.string(), image.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return image;
  }

  std::string dir_, root_;
};

TEST_F(DriveTool, ArgumentsAreChecked) {
  Machine();
  const RunResult help = Winhost({"drive", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* verb : {"add", "list", "show", "export", "eject", "load"})
    EXPECT_TRUE(Contains(help.out, verb)) << verb;
  std::ofstream(dir_ + "/faults") << "WRITE(10) 1 sense 3/0C\n";
  const std::vector<std::vector<std::string>> usage = {
      {},
      {"fly"},
      {"add"},
      {"add", "E"},
      {"add", "EE", "--profile", "CD-R"},
      {"add", "E", "--profile", "CD-XR"},
      {"add", "E", "--profile", "CD-R", "--state", "half"},
      {"add", "E", "--profile", "CD-R", "--state", "appendable"},
      {"add", "E", "--profile", "DVD-ROM"},
      {"add", "E", "--profile", "CD-R", "--content", "x", "--state", "blank"},
      {"add", "E", "--profile", "CD-R", "--loader", "side"},
      {"add", "E", "--profile", "CD-R", "--speeds", "0"},
      {"add", "E", "--profile", "CD-R", "--clock-speed", "-1"},
      {"add", "E", "--profile", "CD-R", "--faults", dir_ + "/faults"},
      {"add", "E", "--profile", "CD-R", "--device", "/dev/sr0"},
      {"add", "E", "--profile", "CD-R", "--color", "red"},
      {"list", "E"},
      {"show"},
      {"export", "E"},
      {"eject"},
  };
  for (const auto& args : usage) {
    const RunResult r = Drive(args);
    EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "" : args[0]) << " " << (args.size() > 1 ? args[1] : "") << ": "
                             << r.err;
    EXPECT_TRUE(Contains(r.err, "winhost drive --help")) << r.err;
  }
  EXPECT_TRUE(Contains(Drive(usage[13]).err, "line 1")) << "the fault script's error names its line";
  // Wrong requests of a well-formed command fail with 1.
  ASSERT_EQ(Drive({"add", "E", "--profile", "CD-R"}).exitCode, 0);
  EXPECT_EQ(Drive({"add", "E", "--profile", "CD-R"}).exitCode, 1);
  EXPECT_EQ(Drive({"add", "C", "--profile", "CD-R"}).exitCode, 1);
  EXPECT_EQ(Drive({"show", "Z"}).exitCode, 1);
  std::ofstream(dir_ + "/taken") << "mine";
  EXPECT_EQ(Drive({"export", "E", dir_ + "/taken"}).exitCode, 1);
  EXPECT_EQ(ReadFile(dir_ + "/taken"), "mine");
  EXPECT_EQ(Winhost({"drive", dir_ + "/nowhere", "list"}).exitCode, 2);
}

TEST_F(DriveTool, DrivesAreListedShownEjectedAndLoaded) {
  Machine();
  ASSERT_EQ(Drive({"add", "E:", "--profile", "DVD+R"}).exitCode, 0);
  ASSERT_EQ(Drive({"add", "f", "--profile", "CD-RW", "--loader", "popup", "--speeds", "10,4"}).exitCode, 0);
  RunResult list = Drive({"list"});
  EXPECT_TRUE(Contains(list.out, "E:  DVD+R       blank        tray closed  tray")) << list.out;
  EXPECT_TRUE(Contains(list.out, "F:  CD-RW       blank        tray closed  pop-up")) << list.out;
  const RunResult show = Drive({"show", "F"});
  EXPECT_TRUE(Contains(show.out, "profile 0x000A")) << show.out;
  EXPECT_TRUE(Contains(show.out, "next writable:   0 (359849 blocks free)")) << show.out;
  EXPECT_TRUE(Contains(show.out, "write speeds:    1764, 705 kB/s")) << show.out;
  ASSERT_EQ(Drive({"eject", "E"}).exitCode, 0);
  EXPECT_TRUE(Contains(Drive({"list"}).out, "E:  DVD+R       blank        tray open")) << Drive({"list"}).out;
  ASSERT_EQ(Drive({"load", "E"}).exitCode, 0);
  EXPECT_TRUE(Contains(Drive({"list"}).out, "E:  DVD+R       blank        tray closed"));
  const RunResult journal = Winhost({"journal", root_});
  EXPECT_TRUE(Contains(journal.out, "drive-add\tE: DVD+R blank")) << journal.out;
  EXPECT_TRUE(Contains(journal.out, "drive-eject\tE:")) << journal.out;
  EXPECT_TRUE(Contains(journal.out, "drive-load\tE:")) << journal.out;
  // A held medium stays, unless forced out.
  std::ofstream(dir_ + "/held") << "removal prevented\n";
  ASSERT_EQ(Drive({"add", "G", "--profile", "CD-R", "--faults", dir_ + "/held"}).exitCode, 0);
  const RunResult refused = Drive({"eject", "G"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(Contains(refused.err, "removal is prevented by the drive's fault script")) << refused.err;
  EXPECT_EQ(Drive({"eject", "G", "--force"}).exitCode, 0);
}

TEST_F(DriveTool, ARecordedImageIsExportedForUdfReaders) {
  Machine();
  const fs::path image = Image();
  ASSERT_EQ(Drive({"add", "E", "--profile", "DVD+R", "--clock-speed", "1000"}).exitCode, 0);
  const RunResult record = Probe({"record", "\\\\.\\E:", image.string()});
  ASSERT_EQ(record.exitCode, 0) << record.out << record.err;
  EXPECT_TRUE(Contains(record.out, "close session: GOOD")) << record.out;
  const RunResult show = Drive({"show", "E"});
  EXPECT_TRUE(Contains(show.out, "state:           complete")) << show.out;
  EXPECT_TRUE(Contains(show.out, "2A 00 00 00 00 00 00 00 40 00  GOOD  131072")) << show.out;

  const fs::path exported = dir_ + "/exported.udf";
  ASSERT_EQ(Drive({"export", "E", exported.string()}).exitCode, 0);
  EXPECT_EQ(ReadFile(exported), ReadFile(image));
  const RunResult info = winhost::test::Run({"/bin/sh", "-c", "udfinfo --utf8 '" + exported.string() + "'"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_TRUE(Contains(info.out, "label=RECORDED")) << info.out;
  // 7-Zip calls the metadata after the data a "Headers Error" (as for every image of udfimage) and
  // reads the files all the same.
  const RunResult seven =
      winhost::test::Run({"/bin/sh", "-c", "7zz x -y '-o" + dir_ + "/out' '" + exported.string() + "'"});
  if (seven.exitCode != 0) {
    EXPECT_TRUE(Contains(seven.out + seven.err, "Headers Error")) << seven.out << seven.err;
  }
  EXPECT_EQ(ReadFile(dir_ + "/out/docs/readme.txt"), "recorded through the emulated drive\n");

  // A disc made from the image with --content exports the same bytes.
  ASSERT_EQ(Drive({"add", "F", "--profile", "DVD-ROM", "--content", image.string()}).exitCode, 0);
  ASSERT_EQ(Drive({"export", "F", dir_ + "/pressed.udf"}).exitCode, 0);
  EXPECT_EQ(ReadFile(dir_ + "/pressed.udf"), ReadFile(image));
}

// How a program takes a drive: from Vista on through its CD-ROM interface with exclusive access,
// before Vista by holding the medium with a second handle (exclusive access does not exist there).
TEST_F(DriveTool, EachWindowsVersionTakesTheDriveItsWay) {
  struct Case {
    const char* version;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"6.1",
       {"inquiry: GOOD, device type 5", "interface: \\\\?\\scsi#cdrom&ven_winhost", "exclusive access: locked",
        "another handle: error 5", "unlock: done", "another handle: GOOD"}},
      {"5.1",
       {"inquiry: GOOD, device type 5", "legacy lock: ejection control held, notification off",
        "exclusive access: error 1", "eject while held: 5/53/02"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_);
    Machine(c.version);
    ASSERT_EQ(Drive({"add", "E", "--profile", "CD-R"}).exitCode, 0);
    ASSERT_EQ(Drive({"add", "F", "--profile", "DVD-R"}).exitCode, 0);
    const RunResult list = Probe({"list"});
    EXPECT_TRUE(Contains(list.out, "2 interfaces")) << c.version << ": " << list.out;
    const RunResult open = Probe({"open", "\\\\.\\F:"});
    EXPECT_EQ(open.exitCode, 0) << c.version << ": " << open.out;
    for (const std::string& line : c.lines) EXPECT_TRUE(Contains(open.out, line)) << c.version << ": " << open.out;
    // What the program held went with its handles.
    EXPECT_TRUE(Contains(Drive({"show", "F"}).out, "removal:         allowed"));
  }
}

}  // namespace
