#pragma once
// The registry's database file as a file: what marks it as a registry of a machine, and what shows it
// damaged before SQLite is trusted with it (SQLite takes an empty file for a new database, and a
// truncated one is found out only when a lost page is read).
#include <cstdint>
#include <string>

namespace winhost::registry {

// Stored in the database header (SQLite's application id and user version).
inline constexpr uint32_t kApplicationId = 0x57484B52;  // "WHKR"
inline constexpr uint32_t kSchemaVersion = 1;

// What is wrong with the file at `path` as a registry database, judged by its size and its header:
// missing, empty, not an SQLite database, another application's database, another schema version,
// shorter than its header says. Empty when nothing is.
std::string CheckDatabaseFile(const std::string& path);

// The journal files that SQLite makes beside a database it opens (-wal, -shm). A check that opens a
// damaged database removes again those it made, so that a refused registry leaves no new files.
class JournalFiles {
 public:
  explicit JournalFiles(const std::string& database);
  // Removes the journal files that did not exist at construction.
  void RemoveNewOnes() const;

 private:
  std::string database_;
  bool walExisted_, shmExisted_;
};

}  // namespace winhost::registry
