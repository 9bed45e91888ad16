#pragma once
// Tests of the winhost tool: running it, and a scratch folder for the machines it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"

namespace winhost::test {

// Runs the tool (WINHOST_TOOL) with these arguments to its end.
RunResult Winhost(std::vector<std::string> args);

// A fresh folder for each test, removed after it.
class Scratch : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes a machine with `winhost create` in <folder>/machine, with these options; its root.
  std::string Machine(const std::vector<std::string>& options = {});

  std::string dir_;
};

// Every path below `root` (files and folders, relative, sorted), for telling what a command made.
std::vector<std::string> Listing(const std::string& root);

std::string ReadFile(const std::string& path);

}  // namespace winhost::test
