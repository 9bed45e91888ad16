// winhost reg set killed at random points: the registry passes SQLite's integrity check after every
// kill and holds every write that was reported done (exit code 0).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "winhost_tool.h"

namespace {

using winhost::test::ChildProcess;
using winhost::test::RunResult;
using winhost::test::Winhost;

std::string IntegrityCheck(const std::string& database) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

using CrashConsistency = winhost::test::Scratch;

TEST_F(CrashConsistency, RegSetKilledAtRandomPointsKeepsEveryReportedWrite) {
  const std::string root = Machine();
  const std::string key = "HKLM\\SOFTWARE\\Crash";
  auto set = [&](int i) {
    return std::vector<std::string>{WINHOST_TOOL,     "reg", root, "set", key, "v" + std::to_string(i), "REG_DWORD",
                                    std::to_string(i)};
  };
  // How long one set takes here, so that the kills fall anywhere in it: start, checks, write, close.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, winhost::test::Run(set(1000 + i)).exitCode);
  const auto oneSet =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 3;

  std::mt19937 random(20261215);
  std::vector<int> done;
  int killed = 0;
  for (int i = 0; i < 60; ++i) {
    ChildProcess writer(set(i));
    ASSERT_TRUE(writer.started());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (oneSet.count() * 6 / 5 + 1)));
    writer.Signal(SIGKILL);
    const int code = writer.Wait();
    if (code == 0) done.push_back(i);
    if (code == 128 + SIGKILL) ++killed;
    ASSERT_EQ("ok", IntegrityCheck(root + "/registry.db")) << "after round " << i;
  }
  EXPECT_GT(killed, 10) << "the kills came too late";
  EXPECT_GT(done.size(), 5u) << "the kills came too early";

  const RunResult query = Winhost({"reg", root, "query", key});
  ASSERT_EQ(0, query.exitCode) << query.err;
  for (int i : done) {
    char line[64];
    std::snprintf(line, sizeof line, "    v%d    REG_DWORD    0x%x\n", i, i);
    EXPECT_NE(std::string::npos, query.out.find(line)) << "reported done, but lost: v" << i;
  }
  const RunResult check = Winhost({"check", root});
  EXPECT_EQ(0, check.exitCode) << check.out;
}

}  // namespace
