// winhost reg set killed at random points: the registry passes SQLite's integrity check after every
// kill and holds every write that was reported done (exit code 0).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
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
  int64_t window =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() * 2 / 5;

  // The machine's load changes how long a set takes, so the window of the kills follows what the
  // rounds show until enough writers were both killed and let finish.
  std::mt19937 random(20261215);
  std::vector<int> done;
  int killed = 0;
  for (int i = 0; i < 400 && (killed < 20 || done.size() < 8); ++i) {
    ChildProcess writer(set(i));
    ASSERT_TRUE(writer.started());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (window + 1)));
    writer.Signal(SIGKILL);
    const int code = writer.Wait();
    if (code == 0) done.push_back(i);
    if (code == 128 + SIGKILL) ++killed;
    ASSERT_TRUE(code == 0 || code == 128 + SIGKILL) << "round " << i << " ended with " << code;
    ASSERT_EQ("ok", IntegrityCheck(root + "/registry.db")) << "after round " << i;
    if (code == 0 && killed < 20) window = window * 9 / 10;
    if (code != 0 && done.size() < 8) window = window * 11 / 10 + 1;
  }
  ASSERT_GE(killed, 20) << "the kills came too late";
  ASSERT_GE(done.size(), 8u) << "the kills came too early";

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
