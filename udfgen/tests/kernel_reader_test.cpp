// The strictest reader there is: the Linux kernel's UDF driver, in a guest (tests/guest), mounting
// udfimage's images from a CD drive and from a disk and comparing every file (kernel_compare.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
using readers::Tree;

// Folders, long, Unicode and non-BMP names, empty files and sizes around sectors and chunks.
Tree MixedTree() {
  std::string smile;
  for (int i = 0; i < 63; ++i) smile += "\xF0\x9F\x98\x80";  // U+1F600
  std::string deep = "deep";
  for (int i = 0; i < 60; ++i) deep += "/d" + std::to_string(i);
  Tree tree{"MIXED \xF0\x9F\x98\x80", {"a/b/c/d", "a/e", "Ωμέγα/日本", deep}, {}};
  tree.Add("a/b/c/d/deep.txt", "deep\n");
  tree.Add("a/e/empty", "");
  tree.Add("empty", "");
  tree.Add("Ωμέγα/日本/語.txt", "語\n");
  tree.Add("Zürich €.txt", Pattern(5000, 2));
  tree.Add("\xF0\x9F\x98\x80 smile.txt", "smile\n");
  tree.Add("ab" + smile, "pairs\n", "ab" + smile.substr(0, 62 * 4));
  tree.Add(std::string(251, 'a') + ".txt", "ascii\n", std::string(250, 'a') + ".txt");
  tree.Add(deep + "/bottom.bin", Pattern(3000, 3));
  unsigned seed = 10;
  for (const size_t size : {1, 2047, 2048, 2049, 65536, 65537, 3 * 1024 * 1024 + 5})
    tree.Add("sizes/file-" + std::to_string(size), Pattern(size, seed++));
  return tree;
}

class KernelReader : public ::testing::Test {
 protected:
  // Makes the image NAME of `source` with udfimage's `options`; its drives are NAME-cd and NAME-disk.
  void Make(const std::string& name, const fs::path& source, const std::string& label, const std::string& options) {
    const fs::path image = temp / (name + ".udf");
    const RunResult made = RunCommand(Quote(UDFIMAGE) + " -q " + options + " -l " + Quote(label) + " " +
                                      Quote(source.string()) + " " + Quote(image.string()));
    ASSERT_EQ(0, made.status) << made.output;
    drives += " --cd " + Quote(name + "-cd=" + image.string()) + " --disk " + Quote(name + "-disk=" + image.string());
    names.push_back(name);
  }

  // The manifest of an image of `tree` (written at `source`): exactly its folders and files.
  void Manifest(const std::string& name, const Tree& tree, const fs::path& source) {
    std::ofstream out(temp / (name + ".manifest"));
    out << "all\n";
    std::set<std::string> folders;
    for (const auto& [path, content] : Expected(tree))
      if (content == "<folder>") folders.insert(path);
    for (const auto& file : tree.files) {
      for (fs::path p = fs::path(file.image).parent_path(); !p.empty(); p = p.parent_path()) folders.insert(p.string());
      out << "f\t" << file.image << "\t" << (source / file.source).string() << "\n";
    }
    for (const std::string& folder : folders) out << "d\t" << folder << "\n";
  }

  TempFolder temp{FastTempBase()};  // 65,534 folders and their image
  std::string drives;
  std::vector<std::string> names;
};

TEST_F(KernelReader, ImagesReadBackIdenticalFromACdAndADisk) {
  const char* guestRun = std::getenv("GUEST_RUN");
  const char* guestBoot = std::getenv("GUEST_BOOT");
  ASSERT_TRUE(guestRun != nullptr && guestBoot != nullptr) << "GUEST_RUN and GUEST_BOOT name the guest harness";

  const Tree mixed = MixedTree();
  mixed.WriteTo(temp / "mixed");
  Make("mixed", temp / "mixed", mixed.label, "");
  Make("mixed-open", temp / "mixed", mixed.label, "--open-size");
  Manifest("mixed", mixed, temp / "mixed");
  fs::copy_file(temp / "mixed.manifest", temp / "mixed-open.manifest");
  const Tree random = readers::RandomTree(20270104, 20, 80, 300000);
  random.WriteTo(temp / "random");
  Make("random", temp / "random", random.label, "");
  Manifest("random", random, temp / "random");

  // A folder with as many subfolders as its link count records: 65,534 and itself (the kernel
  // counts one more for a folder); one more wrapped the count, and the kernel lost the folder.
  const fs::path links = temp / "links";
  fs::create_directories(links / "full");
  for (int i = 0; i < 65534; ++i) fs::create_directory(links / "full" / std::to_string(i));
  WriteBytes(links / "full" / "65533" / "leaf.txt", "leaf\n");
  WriteBytes(links / "top.txt", "top\n");
  Make("links", links, "LINKS", "");
  std::ofstream(temp / "links.manifest") << "l\tfull\t65536\nn\tfull\t65534\nf\tfull/65533/leaf.txt\t"
                                          << (links / "full" / "65533" / "leaf.txt").string() << "\nf\ttop.txt\t"
                                          << (links / "top.txt").string() << "\n";

  std::string command = Quote(guestRun) + " --boot " + Quote(guestBoot) + " --timeout 280 --share " +
                        Quote(temp.path().string()) + drives + " -- bash " + Quote(KERNEL_COMPARE) + " " +
                        Quote(temp.path().string());
  for (const std::string& name : names) command += " " + name;
  const RunResult run = RunCommand(command);
  EXPECT_EQ(0, run.status) << run.output;
  for (const std::string& name : names)
    for (const char* kind : {" cd: ", " disk: "})
      EXPECT_NE(std::string::npos, run.output.find(name + kind)) << name << kind << "\n" << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("cannot mount")) << run.output;
}

}  // namespace
