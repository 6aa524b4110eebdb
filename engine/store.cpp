// The stored-settings store on SQLite: one table of (key, kind, value) rows.
#include "engine/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "engine/log.h"

namespace engine {
namespace {

SettingsStore* g_current = nullptr;

constexpr const char* kIntKind = "int";
constexpr const char* kTextKind = "text";

// One prepared statement, finalized on scope exit. Keys and values are always bound, never
// pasted into the SQL, because keys come from outside the store.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, const std::string& text) {
    if (rc_ == SQLITE_OK)
      rc_ = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, int64_t value) {
    if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_, index, value);
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() {
    if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) return rc_;
    rc_ = sqlite3_step(stmt_);
    return rc_;
  }
  std::string Text(int col) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool IsInteger(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_INTEGER; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// `kind` says which of the two a key holds; the untyped value column keeps either as it is.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK(kind IN ('int','text')), "
    "value NOT NULL)";

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void RemoveWithCompanions(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

}  // namespace

SettingsStore::~SettingsStore() {
  Close();
  if (g_current == this) g_current = nullptr;
}

bool SettingsStore::CreateFresh(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return false;
  // Anything already there, even a journal left without its file, takes the ordinary way.
  if (Exists(path) || Exists(path + "-wal") || Exists(path + "-journal")) return false;
  const std::string temp = path + ".new-" + std::to_string(getpid());
  RemoveWithCompanions(temp);
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  // No syncs while it is built: until it is linked in under its own name nothing depends on it.
  ok = ok && Exec(db, "PRAGMA synchronous=OFF") && Exec(db, "PRAGMA journal_mode=WAL") && Exec(db, kCreateTable);
  ok = sqlite3_close(db) == SQLITE_OK && ok;  // the last connection folds the log into the file
  // Synced, then linked: the name appears only on a whole file, and never over another
  // process's file made meanwhile (a rename would replace it).
  ok = ok && !Exists(temp + "-wal") && SyncPath(temp, O_RDONLY) && ::link(temp.c_str(), path.c_str()) == 0;
  RemoveWithCompanions(temp);
  if (!ok) return false;
  std::string dir = std::filesystem::path(path).parent_path().string();
  SyncPath(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY);
  return true;
}

void SettingsStore::Open(const std::string& path) {
  Close();
  CreateFresh(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const std::string& what) {
    std::string msg = "SettingsStore: cannot open \"" + path + "\": " + what;
    if (db) msg += std::string(": ") + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    throw std::runtime_error(msg);
  };
  if (rc != SQLITE_OK) fail("open failed");
  // Short: a write that cannot get the lock is kept in memory and tried again, never waited on
  // for seconds in the middle of a frame.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // The first statement reads the file, so a file that is not a database fails here.
  // WAL where the file system allows it; otherwise the rollback journal stays. Either way
  // synchronous=FULL makes a commit durable before it returns.
  if (!Exec(db, "PRAGMA journal_mode=WAL")) fail("cannot read the file");
  if (!Exec(db, "PRAGMA synchronous=FULL")) fail("cannot set synchronous mode");
  if (!Exec(db, kCreateTable)) fail("cannot create the settings table");
  // Every commit is already synced into the log; folding the log into the file at close would
  // only add two more syncs to every exit. The next open reads the log.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db_ = db;
  path_ = path;
}

void SettingsStore::Close() {
  if (!db_) return;
  // The last chance for values the file refused earlier.
  if (!Flush())
    Log::Error("SettingsStore: " + std::to_string(pending_.size()) + " value(s) could not be written to \"" + path_ +
               "\" and are lost");
  pending_.clear();
  deleteAllPending_ = false;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

const SettingsStore::Value* SettingsStore::Pending(const std::string& key) const {
  auto it = pending_.find(key);
  if (it != pending_.end()) return &it->second;
  static const Value kDeleted;
  return deleteAllPending_ ? &kDeleted : nullptr;
}

bool SettingsStore::TryWritePending(std::string& error) {
  sqlite3* db = Db();
  const bool batch = pending_.size() + (deleteAllPending_ ? 1 : 0) > 1;
  if (batch && !Exec(db, "BEGIN IMMEDIATE")) {
    error = sqlite3_errmsg(db);
    return false;
  }
  auto step = [&](Statement& st) {
    if (st.Step() == SQLITE_DONE) return true;
    error = sqlite3_errmsg(db);
    return false;
  };
  bool ok = true;
  if (deleteAllPending_) {
    Statement st(db, "DELETE FROM settings");
    ok = step(st);
  }
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const auto& [key, value] = *it;
    if (!value) {
      Statement st(db, "DELETE FROM settings WHERE key = ?1");
      st.Bind(1, key);
      ok = step(st);
    } else if (value->kind == StoreKind::Int) {
      Statement st(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, 'int', ?2)");
      st.Bind(1, key);
      st.Bind(2, value->intValue);
      ok = step(st);
    } else {
      Statement st(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, 'text', ?2)");
      st.Bind(1, key);
      st.Bind(2, value->textValue);
      ok = step(st);
    }
  }
  if (batch) {
    if (ok && !Exec(db, "COMMIT")) {
      ok = false;
      error = sqlite3_errmsg(db);
    }
    if (!ok) Exec(db, "ROLLBACK");
  }
  if (ok) {
    pending_.clear();
    deleteAllPending_ = false;
#ifdef __EMSCRIPTEN__
    // The page's files live in memory: the page copies them to the browser's storage.
    EM_ASM({ if (Module.mindloftPersist) Module.mindloftPersist(); });
#endif
  }
  return ok;
}

bool SettingsStore::Flush() {
  if (pending_.empty() && !deleteAllPending_) return true;
  std::string error;
  const size_t count = pending_.size();
  if (!TryWritePending(error)) return false;
  Log::Info("SettingsStore: " + std::to_string(count) + " value(s) kept in memory are written now");
  return true;
}

void SettingsStore::EndBatch() {
  if (--batchDepth_ > 0 || !db_ || (pending_.empty() && !deleteAllPending_)) return;
  std::string error;
  if (!TryWritePending(error))
    Log::Warning("SettingsStore: writing " + std::to_string(pending_.size()) + " value(s) together failed (" + error +
                 "); kept in memory and written later");
}

void SettingsStore::Write(const std::string& key, Value value) {
  Db();
  const bool wasPending = !pending_.empty() || deleteAllPending_;
  pending_[key] = std::move(value);
  if (batchDepth_ > 0) return;
  std::string error;
  if (TryWritePending(error)) {
    if (wasPending) Log::Info("SettingsStore: the values kept in memory are written now");
    return;
  }
  Log::Warning("SettingsStore: writing " + Log::Quote(key, 60) + " failed (" + error + "); the value is kept in memory (" +
               std::to_string(pending_.size()) + " waiting) and written later");
}

sqlite3* SettingsStore::Db() const {
  if (!db_) throw std::logic_error("SettingsStore: used before Open");
  return db_;
}

void SettingsStore::Fail(const std::string& what) const {
  std::string msg = "SettingsStore: " + what + " failed: " + sqlite3_errmsg(db_);
  Log::Error(msg);
  throw std::runtime_error(msg);
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
  if (const Value* p = Pending(key)) return *p && (*p)->kind == StoreKind::Int ? static_cast<int>((*p)->intValue) : defaultValue;
  Statement st(Db(), "SELECT kind, value FROM settings WHERE key = ?1");
  st.Bind(1, key);
  int rc = st.Step();
  if (rc == SQLITE_DONE) return defaultValue;
  if (rc != SQLITE_ROW) Fail("reading " + Log::Quote(key, 60));
  if (st.Text(0) != kIntKind) return defaultValue;
  const int64_t v = st.Int(1);
  if (!st.IsInteger(1) || v < INT32_MIN || v > INT32_MAX) {
    Log::Warning("SettingsStore: " + Log::Quote(key, 60) + " holds " + Log::Quote(st.Text(1), 30) +
                 ", not a 32-bit whole number; read as absent");
    return defaultValue;
  }
  return static_cast<int>(v);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  if (const Value* p = Pending(key)) return *p && (*p)->kind == StoreKind::Text ? (*p)->textValue : defaultValue;
  Statement st(Db(), "SELECT kind, value FROM settings WHERE key = ?1");
  st.Bind(1, key);
  int rc = st.Step();
  if (rc == SQLITE_DONE) return defaultValue;
  if (rc != SQLITE_ROW) Fail("reading " + Log::Quote(key, 60));
  return st.Text(0) == kTextKind ? st.Text(1) : defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  Write(key, StoreEntry{key, StoreKind::Int, value, {}});
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  Write(key, StoreEntry{key, StoreKind::Text, 0, value});
}

bool SettingsStore::HasKey(const std::string& key) const {
  if (const Value* p = Pending(key)) return p->has_value();
  Statement st(Db(), "SELECT 1 FROM settings WHERE key = ?1");
  st.Bind(1, key);
  int rc = st.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("reading " + Log::Quote(key, 60));
  return rc == SQLITE_ROW;
}

void SettingsStore::DeleteKey(const std::string& key) { Write(key, std::nullopt); }

void SettingsStore::DeleteAll() {
  Db();
  pending_.clear();
  deleteAllPending_ = true;
  if (batchDepth_ > 0) return;
  std::string error;
  if (!TryWritePending(error))
    Log::Warning("SettingsStore: deleting every key failed (" + error + "); done in memory and written later");
}

std::vector<StoreEntry> SettingsStore::AllEntries() const {
  Statement st(Db(), "SELECT key, kind, value FROM settings ORDER BY key");
  std::map<std::string, StoreEntry> byKey;
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) {
    StoreEntry e;
    e.key = st.Text(0);
    if (st.Text(1) == kIntKind) {
      e.kind = StoreKind::Int;
      e.intValue = st.Int(2);
    } else {
      e.kind = StoreKind::Text;
      e.textValue = st.Text(2);
    }
    std::string key = e.key;
    byKey.emplace(std::move(key), std::move(e));
  }
  if (rc != SQLITE_DONE) Fail("listing the keys");
  // What the file has not taken yet is what the game sees.
  if (deleteAllPending_) byKey.clear();
  for (const auto& [key, value] : pending_) {
    if (value) byKey[key] = *value;
    else byKey.erase(key);
  }
  std::vector<StoreEntry> out;
  for (auto& [key, e] : byKey) out.push_back(std::move(e));
  return out;
}

nlohmann::json SettingsStore::Dump() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& e : AllEntries()) {
    if (e.kind == StoreKind::Int)
      out[e.key] = e.intValue;
    else
      out[e.key] = e.textValue;
  }
  return out;
}

SettingsStore& SettingsStore::Current() {
  if (!g_current) throw std::logic_error("SettingsStore: no current store set");
  return *g_current;
}

bool SettingsStore::HasCurrent() { return g_current != nullptr; }
void SettingsStore::SetCurrent(SettingsStore* store) { g_current = store; }

ScopedMemoryStore::ScopedMemoryStore() : previous_(g_current) {
  store_.Open(":memory:");
  g_current = &store_;
}

ScopedMemoryStore::~ScopedMemoryStore() {
  if (g_current == &store_) g_current = previous_;
}

}  // namespace engine
