// Several processes on one registry: concurrent writers lose nothing, a writer killed at any moment
// leaves a database that opens and holds every write it had reported, and a process outside any
// machine gets clean failures.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "test_machine.h"
#include "utf16.h"

namespace {

using winhost::test::ChildProcess;

// Opens the key if it exists and makes it otherwise, so the tests also reach keys that worker
// processes wrote. A failure is recorded without ending the test. The caller closes the handle.
HKEY CreateKey(const char16_t* path) {
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  return key;
}

DWORD ValueCount(HKEY key) {
  DWORD values = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                            nullptr, nullptr, nullptr, nullptr));
  return values;
}

// The buffer is four bytes, so a longer value fails with ERROR_MORE_DATA and yields false. Callers
// preset the result to ~0u, a number that none of them expects to read.
bool ReadDword(HKEY key, const std::string& name, DWORD* value) {
  DWORD size = sizeof *value;
  return RegQueryValueExW(key, utf16::FromUtf8(name).c_str(), nullptr, nullptr,
                          reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
}

// Gives the first row of SQLite's check, "ok" for a sound database. The text "cannot open" also
// stands when preparing or stepping the statement fails.
std::string IntegrityCheck(const std::string& database) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  // SQLite usually hands back a handle even when opening fails, so the close belongs outside the
  // success branch; closing null does nothing.
  sqlite3_close(db);
  return result;
}

TEST(RegistryProcesses, TwoWritersAtOnceLoseNothing) {
  constexpr int kCount = 1000;
  ChildProcess first({REGISTRY_WORKER, "write", "first", std::to_string(kCount)});
  // Both workers are started before either is waited for; waiting for the first one here would run
  // them in turn and test no concurrency.
  ChildProcess second({REGISTRY_WORKER, "write", "second", std::to_string(kCount)});
  ASSERT_TRUE(first.started() && second.started());
  EXPECT_EQ(0, first.Wait()) << first.ReadErrors();
  EXPECT_EQ(0, second.Wait()) << second.ReadErrors();

  HKEY key = CreateKey(u"SOFTWARE\\Concurrent");
  // The prefixes keep the names apart, first0 to first999 and second0 to second999, so a lost
  // write lowers the count below 2000.
  EXPECT_EQ(2u * kCount, ValueCount(key));
  for (const char* prefix : {"first", "second"}) {
    for (DWORD i = 0; i < kCount; ++i) {
      DWORD value = ~0u;
      ASSERT_TRUE(ReadDword(key, prefix + std::to_string(i), &value)) << prefix << i;
      ASSERT_EQ(i, value);
    }
  }
  RegCloseKey(key);
}

TEST(RegistryProcesses, AWriterKilledAgainAndAgainLeavesEveryCommittedWrite) {
  constexpr int kTemplateValues = 20;
  HKEY templ = CreateKey(u"SOFTWARE\\Churn\\Template");
  for (DWORD i = 0; i < kTemplateValues; ++i) {
    const std::u16string name = u"T" + utf16::FromUtf8(std::to_string(i));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(templ, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4));
  }
  RegCloseKey(templ);

  // A fixed seed repeats the same delays on each run, though scheduling still shifts the moment of
  // the kill.
  std::mt19937 random(20240601);
  std::vector<std::string> values, copies;
  for (int round = 0; round < 25; ++round) {
    ChildProcess worker({REGISTRY_WORKER, "churn", std::to_string(round)});
    ASSERT_TRUE(worker.started());
    // The kill comes at a random moment of the churn, however long the worker took to start.
    ASSERT_TRUE(worker.AwaitOutput()) << worker.ReadErrors();
    // The remainder is 0 to 59, so the pause lasts at least 5 to 64 milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
    worker.Kill();
    // Read after the kill, so these lines are what the worker had reported by then. Each is a kind
    // and an id.
    std::istringstream lines(worker.ReadOutput());
    for (std::string kind, id; lines >> kind >> id;) (kind == "value" ? values : copies).push_back(id);
  }
  // Without enough reported writes the checks below would pass while proving little.
  ASSERT_GT(values.size(), 100u) << "the writer hardly ran";

  EXPECT_EQ("ok", IntegrityCheck(winhost::test::Root() + "/registry.db"));
  HKEY valueKey = CreateKey(u"SOFTWARE\\Churn\\Values");
  for (const std::string& id : values) {
    DWORD value = ~0u;
    ASSERT_TRUE(ReadDword(valueKey, id, &value)) << id;
    // The number after the first hyphen is the expected data: an id of 3-17 must hold 17.
    EXPECT_EQ(std::stoul(id.substr(id.find('-') + 1)), value) << id;
  }
  RegCloseKey(valueKey);

  // A copy is all or nothing: every copy key holds the whole template or nothing at all.
  const std::set<std::string> reported(copies.begin(), copies.end());
  HKEY copyKey = CreateKey(u"SOFTWARE\\Churn\\Copies");
  WCHAR name[64];
  for (DWORD i = 0;; ++i) {
    // The call replaces this capacity with the name's length, so it is set again for each key.
    DWORD chars = 64;
    if (RegEnumKeyExW(copyKey, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY copy = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(copyKey, name, 0, KEY_READ, &copy));
    const DWORD count = ValueCount(copy);
    const std::string id = utf16::ToUtf8(name);
    EXPECT_TRUE(count == 0 || count == kTemplateValues) << id << " holds " << count << " values";
    // An unreported copy may be empty, cut off by the kill; a reported one must hold all 20
    // values.
    if (reported.count(id)) {
      EXPECT_EQ(static_cast<DWORD>(kTemplateValues), count) << id;
    }
    RegCloseKey(copy);
  }
  RegCloseKey(copyKey);
}

TEST(RegistryProcesses, OutsideAMachineCallsFailCleanly) {
  ChildProcess worker({REGISTRY_WORKER, "outside"}, {"WINHOST_ROOT"});
  ASSERT_TRUE(worker.started());
  const std::string output = worker.ReadOutput();
  // Exit code 0 shows that the worker outlived the failing calls and ended normally.
  EXPECT_EQ(0, worker.Wait());
  const std::string failed = std::to_string(ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(failed + " " + failed + "\n", output);
}

}  // namespace
