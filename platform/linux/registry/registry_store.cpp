#include "registry_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include <winhost/machine.h>

#include "registry_file.h"
#include "registry_views.h"
#include "utf16.h"

namespace winhost::registry {
namespace {

struct DbError {
  int code;
};

constexpr int kBusyTimeoutMs = 10000;
constexpr int kAttempts = 20;

bool IsBusy(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void Check(int rc) {
  if (rc != SQLITE_OK) throw DbError{rc};
}

const char kTables[] = R"(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  written INTEGER NOT NULL);
CREATE UNIQUE INDEX keys_by_name ON keys(parent, folded);
CREATE TABLE vals(
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL);
CREATE UNIQUE INDEX vals_by_name ON vals(key, folded);
CREATE INDEX vals_in_order ON vals(key);
)";

// The tables with the records that mark the database as a registry of this schema.
std::string Schema() {
  return std::string(kTables) + "PRAGMA application_id = " + std::to_string(kApplicationId) +
         ";\nPRAGMA user_version = " + std::to_string(kSchemaVersion) + ";\n";
}

// What sqlite_master lists for that schema, as "type name" lines sorted by name.
constexpr char kSchemaObjects[] =
    "table keys\nindex keys_by_name\ntable vals\nindex vals_by_name\nindex vals_in_order\n";

// Up to this size every process runs SQLite's quick check when it opens the registry (about a
// millisecond per MiB); larger ones are checked fully by `winhost check`.
constexpr int64_t kQuickCheckLimit = 8 << 20;

// The keys every registry starts with: hive roots and the hives below them.
const KeyPath kLayout[] = {
    {kLocalMachine, u"HARDWARE"},
    {kLocalMachine, u"SOFTWARE", u"Classes"},
    {kLocalMachine, u"SYSTEM"},
    {kUsers, u".DEFAULT"},
    {kUsers, kUserSid, u"Software", u"Classes"},
};

}  // namespace

std::string Fold(std::u16string_view name) {
  std::string folded;
  folded.reserve(name.size() * 2);
  for (char16_t c : utf16::ToUpper(name)) {
    folded.push_back(static_cast<char>(c >> 8));
    folded.push_back(static_cast<char>(c & 0xFF));
  }
  return folded;
}

uint64_t FileTimeNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// A cached prepared statement in use; reset when the query goes out of scope.
class Store::Query {
 public:
  Query(Store& store, const char* sql) : stmt_(store.Prepare(sql)) {}
  ~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Int(int index, int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  // A name as it is stored: its UTF-16 code units as they are, whatever they are.
  Query& Name(int index, std::u16string_view name) { return Blob(index, name.data(), name.size() * 2); }
  // The form under which a name is compared and sorted.
  Query& Folded(int index, std::u16string_view name) {
    const std::string folded = Fold(name);
    return Blob(index, folded.data(), folded.size());
  }
  Query& Blob(int index, const void* data, size_t size) {
    static const BYTE kEmpty = 0;
    Check(sqlite3_bind_blob64(stmt_, index, size ? data : &kEmpty, size, SQLITE_TRANSIENT));
    return *this;
  }
  // True for a row, false when done.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError{rc};
  }
  void Run() { Step(); }

  int64_t ColumnInt(int col) { return sqlite3_column_int64(stmt_, col); }
  std::u16string ColumnText(int col) {
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, col));
    const int bytes = sqlite3_column_bytes16(stmt_, col);
    return text ? std::u16string(text, static_cast<size_t>(bytes) / 2) : std::u16string();
  }
  std::u16string ColumnName(int col) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
    std::u16string name(static_cast<size_t>(sqlite3_column_bytes(stmt_, col)) / 2, u'\0');
    if (data) std::memcpy(name.data(), data, name.size() * 2);
    return name;
  }
  std::vector<BYTE> ColumnBlob(int col) {
    const auto* data = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, col));
    const int size = sqlite3_column_bytes(stmt_, col);
    return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
  }

 private:
  sqlite3_stmt* stmt_;
};

namespace {

struct CurrentStore {
  std::mutex mutex;
  std::unique_ptr<Store> store;
  pid_t owner = 0;
  bool damaged = false;  // reported once; every call fails until the process ends
};

CurrentStore& TheStore() {
  static CurrentStore current;
  return current;
}

// Opens a database with the settings every connection uses.
sqlite3* Connect(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);
  return db;
}

}  // namespace

Store* Store::Current() {
  CurrentStore& c = TheStore();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.store && c.owner != getpid()) {
    // A forked child must not share its parent's connection; leave that one to the parent.
    (void)c.store.release();
  }
  if (!c.store && !c.damaged && !MachineRoot().empty()) {
    std::string problem;
    c.store = Open(MachineRoot() + "/registry.db", false, &problem);
    c.owner = getpid();
    if (!c.store) {
      c.damaged = true;
      std::fprintf(stderr, "winhost: the registry of machine %s is damaged: %s\n", MachineRoot().c_str(),
                   problem.c_str());
    }
  }
  return c.store.get();
}

LONG Store::Unavailable() {
  return TheStore().damaged ? ERROR_REGISTRY_CORRUPT : ERROR_REGISTRY_IO_FAILED;
}

void Store::CloseCurrent() {
  CurrentStore& c = TheStore();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.store.reset();
}

std::unique_ptr<Store> Store::Open(const std::string& path, bool thorough, std::string* problem) {
  *problem = CheckDatabaseFile(path);
  if (!problem->empty()) return nullptr;
  const JournalFiles journal(path);
  sqlite3* db = Connect(path, SQLITE_OPEN_READWRITE);
  if (!db) {
    *problem = "SQLite cannot open registry.db";
    return nullptr;
  }
  std::unique_ptr<Store> store(new Store(db));
  *problem = store->Validate(thorough);
  if (!problem->empty()) {
    store.reset();
    journal.RemoveNewOnes();
    return nullptr;
  }
  // WAL lets readers and a writer of different processes work at once; with synchronous=NORMAL a
  // commit survives the death of its process (not a power cut) without an fsync per call. The journal
  // mode is kept in the database file, so only the first opener switches it; the switch answers busy at
  // once, without the busy handler, while another process opens the file, so it is retried after a pause.
  for (int attempt = 0;; ++attempt) {
    try {
      if (!store->InWalMode()) store->Execute("PRAGMA journal_mode=WAL");
      store->Execute("PRAGMA synchronous=NORMAL");
      return store;
    } catch (const DbError& e) {
      if (!IsBusy(e.code) || attempt == kAttempts) {
        *problem = std::string("SQLite cannot set up registry.db: ") + sqlite3_errstr(e.code);
        return nullptr;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt));
    }
  }
}

bool Store::Create(const std::string& path, std::string* problem) {
  // The file is made here, so that an existing one is never taken over; SQLite takes the empty file
  // for a new database. A journal left beside it would be played into the new database.
  for (const char* journal : {"-wal", "-shm"}) {
    struct stat st;
    if (lstat((path + journal).c_str(), &st) == 0) {
      *problem = "cannot make " + path + ": " + path + journal + " exists";
      return false;
    }
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    *problem = "cannot make " + path + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  sqlite3* db = Connect(path, SQLITE_OPEN_READWRITE);
  std::unique_ptr<Store> store(db ? new Store(db) : nullptr);
  const LONG laidOut = !store ? ERROR_REGISTRY_IO_FAILED : store->Transact(Mode::Write, [&]() -> LONG {
    store->Execute(Schema().c_str());
    for (const KeyPath& keyPath : kLayout) {
      KeyId key = 0;
      for (const std::u16string& name : keyPath) {
        const KeyId child = store->FindChild(key, name);
        key = child ? child : store->CreateChild(key, name);
      }
    }
    return ERROR_SUCCESS;
  });
  if (laidOut == ERROR_SUCCESS) {
    try {
      store->Execute("PRAGMA journal_mode=WAL");
      return true;
    } catch (const DbError& e) {
      *problem = std::string("cannot set up ") + path + ": " + sqlite3_errstr(e.code);
    }
  } else {
    *problem = "cannot write " + path + ": " + sqlite3_errstr(store ? store->lastError_ : SQLITE_CANTOPEN);
  }
  store.reset();
  unlink(path.c_str());
  unlink((path + "-wal").c_str());
  unlink((path + "-shm").c_str());
  return false;
}

Store::Store(sqlite3* db) : db_(db) {}

Store::~Store() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

sqlite3_stmt* Store::Prepare(const char* sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  Check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr));
  statements_.emplace(sql, stmt);
  return stmt;
}

bool Store::InWalMode() {
  Query mode(*this, "PRAGMA journal_mode");
  return mode.Step() && utf16::EqualIgnoreCase(mode.ColumnText(0), u"wal");
}

std::string Store::Validate(bool thorough) {
  std::string problem;
  const LONG rc = Transact(Mode::Read, [&]() -> LONG {
    std::string objects;
    for (Query q(*this, "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
         q.Step();) {
      objects += utf16::ToUtf8(q.ColumnText(0)) + "\n";
    }
    if (objects != kSchemaObjects) {
      problem = "registry.db does not hold the registry's tables";
      return ERROR_REGISTRY_CORRUPT;
    }
    if (!FindChild(0, kLocalMachine) || !FindChild(0, kUsers)) {
      problem = "registry.db lacks a hive root (HKEY_LOCAL_MACHINE or HKEY_USERS)";
      return ERROR_REGISTRY_CORRUPT;
    }
    Query size(*this, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
    const bool small = size.Step() && size.ColumnInt(0) <= kQuickCheckLimit;
    if (!thorough && !small) return ERROR_SUCCESS;
    Query check(*this, thorough ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
    const std::string verdict = check.Step() ? utf16::ToUtf8(check.ColumnText(0)) : "no answer";
    if (verdict == "ok") return ERROR_SUCCESS;
    problem = "SQLite's integrity check finds: " + verdict;
    return ERROR_REGISTRY_CORRUPT;
  });
  if (rc != ERROR_SUCCESS && problem.empty())
    problem = std::string("SQLite cannot read it: ") + sqlite3_errstr(lastError_);
  return problem;
}

void Store::Execute(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  sqlite3_free(message);
  Check(rc);
}

LONG Store::Transact(Mode mode, const std::function<LONG()>& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (outer_) return InSavepoint(body);
  // The busy handler waits within one attempt; all attempts together wait no longer than it would once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (int attempt = 0;; ++attempt) {
    if (attempt > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Busy();
      sqlite3_busy_timeout(db_, static_cast<int>(left.count()));
    }
    try {
      Execute(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
      const LONG result = body();
      Execute(result == ERROR_SUCCESS ? "COMMIT" : "ROLLBACK");
      return result;
    } catch (const DbError& e) {
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      lastError_ = e.code;
      const int primary = e.code & 0xFF;
      if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return ERROR_REGISTRY_CORRUPT;
      if (!IsBusy(e.code)) return ERROR_REGISTRY_IO_FAILED;
      if (std::chrono::steady_clock::now() >= deadline) return Busy();
      std::this_thread::sleep_for(std::chrono::milliseconds(1 + std::min(attempt, 20)));
    } catch (const std::bad_alloc&) {
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return ERROR_NOT_ENOUGH_MEMORY;
    }
  }
}

LONG Store::InSavepoint(const std::function<LONG()>& body) {
  try {
    Execute("SAVEPOINT call");
    const LONG result = body();
    if (result != ERROR_SUCCESS) Execute("ROLLBACK TO call");
    Execute("RELEASE call");
    return result;
  } catch (const DbError& e) {
    sqlite3_exec(db_, "ROLLBACK TO call", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE call", nullptr, nullptr, nullptr);
    lastError_ = e.code;
    const int primary = e.code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? ERROR_REGISTRY_CORRUPT : ERROR_REGISTRY_IO_FAILED;
  } catch (const std::bad_alloc&) {
    sqlite3_exec(db_, "ROLLBACK TO call", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE call", nullptr, nullptr, nullptr);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG Store::BeginOuter() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (outer_) return ERROR_INVALID_FUNCTION;
  try {
    Execute("BEGIN IMMEDIATE");  // the busy handler waits for another writer, as long as for one call
  } catch (const DbError& e) {
    lastError_ = e.code;
    return IsBusy(e.code) ? Busy() : ERROR_REGISTRY_IO_FAILED;
  }
  outer_ = true;
  return ERROR_SUCCESS;
}

LONG Store::EndOuter(bool commit) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!outer_) return ERROR_INVALID_FUNCTION;
  outer_ = false;
  if (commit && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return ERROR_SUCCESS;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return commit ? ERROR_REGISTRY_IO_FAILED : ERROR_SUCCESS;
}

LONG Store::Busy() {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  static std::once_flag said;
  std::call_once(said, [] {
    std::fprintf(stderr, "winhost: the registry of machine %s is busy: another process has held it for %d s\n",
                 MachineRoot().c_str(), kBusyTimeoutMs / 1000);
  });
  return ERROR_BUSY;
}

KeyId Store::FindChild(KeyId parent, std::u16string_view name) {
  Query q(*this, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
  q.Int(1, parent).Folded(2, name);
  return q.Step() ? q.ColumnInt(0) : 0;
}

KeyId Store::CreateChild(KeyId parent, std::u16string_view name) {
  const uint64_t now = FileTimeNow();
  Query q(*this, "INSERT INTO keys(parent, name, folded, written) VALUES(?1, ?2, ?3, ?4)");
  q.Int(1, parent).Name(2, name).Folded(3, name).Int(4, static_cast<int64_t>(now)).Run();
  const KeyId id = sqlite3_last_insert_rowid(db_);
  if (parent) Touch(parent);
  return id;
}

bool Store::Exists(KeyId key) {
  Query q(*this, "SELECT 1 FROM keys WHERE id = ?1");
  q.Int(1, key);
  return q.Step();
}

KeyId Store::Parent(KeyId key) {
  Query q(*this, "SELECT parent FROM keys WHERE id = ?1");
  q.Int(1, key);
  return q.Step() ? q.ColumnInt(0) : 0;
}

bool Store::HasChildren(KeyId key) {
  Query q(*this, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
  q.Int(1, key);
  return q.Step();
}

void Store::DeleteKey(KeyId key) {
  const KeyId parent = Parent(key);
  Query(*this, "DELETE FROM vals WHERE key = ?1").Int(1, key).Run();
  Query(*this, "DELETE FROM keys WHERE id = ?1").Int(1, key).Run();
  if (parent) Touch(parent);
}

void Store::DeleteTree(KeyId key) {
  const KeyId parent = Parent(key);
  Query(*this,
        "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN tree t ON k.parent = t.id) "
        "DELETE FROM vals WHERE key IN (SELECT id FROM tree)")
      .Int(1, key)
      .Run();
  Query(*this,
        "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN tree t ON k.parent = t.id) "
        "DELETE FROM keys WHERE id IN (SELECT id FROM tree)")
      .Int(1, key)
      .Run();
  if (parent) Touch(parent);
}

void Store::Touch(KeyId key) {
  Query(*this, "UPDATE keys SET written = ?2 WHERE id = ?1")
      .Int(1, key)
      .Int(2, static_cast<int64_t>(FileTimeNow()))
      .Run();
}

bool Store::GetValue(KeyId key, std::u16string_view name, DWORD* type, std::vector<BYTE>* data) {
  Query q(*this, "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2");
  q.Int(1, key).Folded(2, name);
  if (!q.Step()) return false;
  *type = static_cast<DWORD>(q.ColumnInt(0));
  *data = q.ColumnBlob(1);
  return true;
}

void Store::SetValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, size_t size) {
  // An existing value keeps its name as first written and its place in the enumeration.
  Query(*this,
        "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data")
      .Int(1, key)
      .Name(2, name)
      .Folded(3, name)
      .Int(4, type)
      .Blob(5, data, size)
      .Run();
  Touch(key);
}

bool Store::DeleteValue(KeyId key, std::u16string_view name) {
  Query(*this, "DELETE FROM vals WHERE key = ?1 AND folded = ?2").Int(1, key).Folded(2, name).Run();
  if (sqlite3_changes(db_) == 0) return false;
  Touch(key);
  return true;
}

bool Store::EnumKey(KeyId key, DWORD index, SubKey* out) {
  Query q(*this, "SELECT name, written FROM keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
  q.Int(1, key).Int(2, index);
  if (!q.Step()) return false;
  out->name = q.ColumnName(0);
  out->written = static_cast<uint64_t>(q.ColumnInt(1));
  return true;
}

bool Store::EnumValue(KeyId key, DWORD index, Value* out) {
  Query q(*this, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2");
  q.Int(1, key).Int(2, index);
  if (!q.Step()) return false;
  out->name = q.ColumnName(0);
  out->type = static_cast<DWORD>(q.ColumnInt(1));
  out->data = q.ColumnBlob(2);
  return true;
}

KeyInfo Store::Info(KeyId key) {
  KeyInfo info;
  {
    Query q(*this, "SELECT written FROM keys WHERE id = ?1");
    q.Int(1, key);
    if (q.Step()) info.written = static_cast<uint64_t>(q.ColumnInt(0));
  }
  {
    Query q(*this, "SELECT name FROM keys WHERE parent = ?1");
    q.Int(1, key);
    for (; q.Step(); ++info.subKeys) {
      info.maxSubKeyLength = std::max(info.maxSubKeyLength, static_cast<DWORD>(q.ColumnName(0).size()));
    }
  }
  {
    Query q(*this, "SELECT name, length(data) FROM vals WHERE key = ?1");
    q.Int(1, key);
    for (; q.Step(); ++info.values) {
      info.maxValueNameLength = std::max(info.maxValueNameLength, static_cast<DWORD>(q.ColumnName(0).size()));
      info.maxValueSize = std::max(info.maxValueSize, static_cast<DWORD>(q.ColumnInt(1)));
    }
  }
  return info;
}

Tree Store::ReadTree(KeyId key) {
  Tree tree;
  {
    Query q(*this, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid");
    q.Int(1, key);
    while (q.Step()) {
      tree.values.push_back({q.ColumnName(0), static_cast<DWORD>(q.ColumnInt(1)), q.ColumnBlob(2)});
    }
  }
  std::vector<std::pair<KeyId, std::u16string>> children;
  {
    Query q(*this, "SELECT id, name FROM keys WHERE parent = ?1 ORDER BY folded");
    q.Int(1, key);
    while (q.Step()) children.emplace_back(q.ColumnInt(0), q.ColumnName(1));
  }
  for (auto& [id, name] : children) {
    tree.children.push_back(ReadTree(id));
    tree.children.back().name = std::move(name);
  }
  return tree;
}

void Store::WriteTree(KeyId key, const Tree& tree) {
  for (const Value& v : tree.values) SetValue(key, v.name, v.type, v.data.data(), v.data.size());
  for (const Tree& child : tree.children) {
    KeyId id = FindChild(key, child.name);
    if (!id) id = CreateChild(key, child.name);
    WriteTree(id, child);
  }
}

}  // namespace winhost::registry

namespace winhost {

bool CreateRegistry(const std::string& path, std::string* problem) {
  return registry::Store::Create(path, problem);
}

bool CheckRegistry(const std::string& path, bool thorough, std::string* problem) {
  return registry::Store::Open(path, thorough, problem) != nullptr;
}

void CloseRegistry() {
  registry::Store::CloseCurrent();
}

LONG BeginRegistryTransaction() {
  registry::Store* store = registry::Store::Current();
  return store ? store->BeginOuter() : registry::Store::Unavailable();
}

LONG EndRegistryTransaction(bool commit) {
  registry::Store* store = registry::Store::Current();
  return store ? store->EndOuter(commit) : registry::Store::Unavailable();
}

}  // namespace winhost
