#include "test_machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <winhost/machine.h>
#include <winhost/registry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace winhost::test {
namespace {

std::string& RootStorage() {
  static std::string root;
  return root;
}

}  // namespace

const std::string& Root() { return RootStorage(); }

std::string HostC(const std::string& relative) { return Root() + "/drives/c/" + relative; }

void WriteHostFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HostExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

BOOL StartLine(std::u16string line, PROCESS_INFORMATION* pi, const StartOptions& options) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  if (options.standardOutput) {
    si.dwFlags |= STARTF_USESTDHANDLES;
    si.hStdOutput = options.standardOutput;
  }
  return CreateProcessW(nullptr, line.data(), nullptr, nullptr, options.inheritHandles, CREATE_UNICODE_ENVIRONMENT,
                        options.environment, options.folder, &si, pi);
}

DWORD RunLine(const std::u16string& line, const StartOptions& options) {
  PROCESS_INFORMATION pi{};
  if (!StartLine(line, &pi, options)) return 1000 + GetLastError();
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace winhost::test

namespace {

// The machine is made when the first test is about to run and removed after the last, so a run that
// only lists the tests (as test discovery does at build time and at ctest's start) makes none, and
// none is left behind when such a run is cut short.
class Machine : public ::testing::Environment {
 public:
  void SetUp() override {
    // Before the host layer first looks at WINHOST_ROOT.
    char pattern[] = "/tmp/winhost-test-XXXXXX";
    const char* root = mkdtemp(pattern);
    ASSERT_NE(root, nullptr) << "cannot make the machine's folder";
    winhost::test::RootStorage() = root;
    for (const char* dir : {"/drives", "/drives/c", "/drives/d", "/drives/c/Windows", "/drives/c/Windows/System32",
                            "/drives/c/Windows/SysWOW64", "/run"}) {
      mkdir((std::string(root) + dir).c_str(), 0777);
    }
    // A machine of the default settings with a registry that holds only the hives.
    ASSERT_TRUE(winhost::WriteSettings(root, winhost::MachineSettings{}));
    std::string problem;
    ASSERT_TRUE(winhost::CreateRegistry(std::string(root) + "/registry.db", &problem)) << problem;
    setenv("WINHOST_ROOT", root, 1);
    ASSERT_EQ(chdir(root), 0);
  }
  void TearDown() override {
    if (!winhost::test::Root().empty()) std::filesystem::remove_all(winhost::test::Root());
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new Machine);  // gtest owns it
  return RUN_ALL_TESTS();
}
