#pragma once
// The machine's registry database (ROOT/registry.db): keys and values in SQLite, one transaction per
// registry call. Several processes of a machine use it at once: WAL journal, a busy timeout and
// retries; a process killed mid-call leaves the last committed state.
//
// Names are stored as given (case-preserving, any UTF-16 code units, as blobs) beside their upper-case
// form, which is what lookups, the uniqueness of names and the order of subkeys compare. Every key has
// a parent; the hive roots HKEY_LOCAL_MACHINE and HKEY_USERS have parent 0. Values keep the order in
// which they were first set.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace winhost::registry {

using KeyId = int64_t;

struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct SubKey {
  std::u16string name;
  uint64_t written = 0;  // FILETIME of the last change
};

struct KeyInfo {
  DWORD subKeys = 0;
  DWORD maxSubKeyLength = 0;  // characters, without the terminator
  DWORD values = 0;
  DWORD maxValueNameLength = 0;  // characters, without the terminator
  DWORD maxValueSize = 0;        // bytes
  uint64_t written = 0;
};

// A key with its values and subkeys, read in one piece (for copies).
struct Tree {
  std::u16string name;
  std::vector<Value> values;
  std::vector<Tree> children;
};

class Store {
 public:
  // The registry of the process's machine, opened on first use; null outside a machine or when the
  // database is damaged or cannot be opened (Unavailable() tells which).
  static Store* Current();
  // The error of a registry call when Current() is null: ERROR_REGISTRY_IO_FAILED outside a machine,
  // ERROR_REGISTRY_CORRUPT when the machine's registry is damaged.
  static LONG Unavailable();
  // Closes the process's connection (Current() opens it again).
  static void CloseCurrent();

  // Opens the existing registry database at `path` after checking it (the file, the schema and the
  // hive roots; SQLite's quick check when the file is small, its full integrity check when
  // `thorough`). Never makes or changes a database it refuses; null with *problem saying why.
  static std::unique_ptr<Store> Open(const std::string& path, bool thorough, std::string* problem);
  // Makes a new registry database at `path` with the keys every registry starts with; fails when a
  // file of that name exists.
  static bool Create(const std::string& path, std::string* problem);
  ~Store();

  enum class Mode { Read, Write };
  // Runs `body` as one transaction and returns its Win32 result. Busy databases are waited for and
  // the transaction retried; a database failure gives ERROR_REGISTRY_IO_FAILED. A non-zero result of
  // `body` rolls the transaction back. Calls from several threads are serialised.
  LONG Transact(Mode mode, const std::function<LONG()>& body);

  // One transaction around every call from Begin to End (winhost/registry.h): each Transact inside it
  // is a savepoint, undone alone when it fails; End commits or rolls back the whole.
  LONG BeginOuter();
  LONG EndOuter(bool commit);

  // The following are used inside Transact only; database failures throw to it.
  KeyId FindChild(KeyId parent, std::u16string_view name);
  KeyId CreateChild(KeyId parent, std::u16string_view name);
  bool Exists(KeyId key);
  KeyId Parent(KeyId key);  // 0 for a root or a missing key
  bool HasChildren(KeyId key);
  // Deletes the key with its values; it must have no subkeys.
  void DeleteKey(KeyId key);
  // Deletes the key, every key below it and all their values.
  void DeleteTree(KeyId key);
  void Touch(KeyId key);

  bool GetValue(KeyId key, std::u16string_view name, DWORD* type, std::vector<BYTE>* data);
  void SetValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, size_t size);
  bool DeleteValue(KeyId key, std::u16string_view name);

  bool EnumKey(KeyId key, DWORD index, SubKey* out);
  bool EnumValue(KeyId key, DWORD index, Value* out);
  KeyInfo Info(KeyId key);

  Tree ReadTree(KeyId key);
  // Merges the values and subkeys of `tree` (not its name) into `key`.
  void WriteTree(KeyId key, const Tree& tree);

 private:
  class Query;
  explicit Store(sqlite3* db);
  sqlite3_stmt* Prepare(const char* sql);
  void Execute(const char* sql);
  bool InWalMode();
  // What is wrong with the open database's content, or empty.
  std::string Validate(bool thorough);
  // Says once that another process holds the database, and gives ERROR_BUSY.
  LONG Busy();
  LONG InSavepoint(const std::function<LONG()>& body);

  sqlite3* db_;
  bool outer_ = false;  // between BeginOuter and EndOuter
  int lastError_ = 0;                                          // SQLite's code of the last failed transaction
  std::unordered_map<const char*, sqlite3_stmt*> statements_;  // keyed by the SQL literal
  std::mutex mutex_;
};

// The form under which the registry compares and sorts a name: its upper case as UTF-16 big-endian
// bytes, whose byte order is the order of code units in which Windows sorts subkeys.
std::string Fold(std::u16string_view name);

// Now as a FILETIME (100 ns units since 1601).
uint64_t FileTimeNow();

}  // namespace winhost::registry
