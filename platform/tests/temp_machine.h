#pragma once
// A fresh, empty simulated machine in a temporary folder, for tests. The process belongs to the
// machine it makes first (WINHOST_ROOT is read once per process), so make it before any Win32 call.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <winhost/machine.h>

class TempMachine {
 public:
  explicit TempMachine(const winhost::MachineSettings& settings = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "winhost-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : std::string();
    winhost::WriteSettings(root_, settings);
    setenv("WINHOST_ROOT", root_.c_str(), 1);
  }
  ~TempMachine() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  const std::string& root() const { return root_; }

 private:
  std::string root_;
};
