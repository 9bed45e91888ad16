#include "winhost_tool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace winhost::test {

namespace fs = std::filesystem;

RunResult Winhost(std::vector<std::string> args) {
  args.insert(args.begin(), WINHOST_TOOL);
  return Run(args);
}

void Scratch::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "winhost-tool-XXXXXX").string();
  ASSERT_NE(nullptr, mkdtemp(pattern.data()));
  dir_ = pattern;
}

void Scratch::TearDown() {
  fs::remove_all(dir_);
}

std::string Scratch::Machine(const std::vector<std::string>& options) {
  const std::string root = dir_ + "/machine";
  std::vector<std::string> args = {"create", root};
  args.insert(args.end(), options.begin(), options.end());
  const RunResult r = Winhost(args);
  EXPECT_EQ(0, r.exitCode) << r.err;
  return root;
}

std::vector<std::string> Listing(const std::string& root) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    paths.push_back(fs::relative(entry.path(), root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace winhost::test
