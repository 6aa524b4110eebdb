// The stored-settings store on SQLite: one table of (key, kind, value) rows.
#include "engine/store.h"

#include <sqlite3.h>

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
  void Bind(int index, int value) {
    if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int(stmt_, index, value);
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
  int Int(int col) const { return sqlite3_column_int(stmt_, col); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

SettingsStore::~SettingsStore() {
  Close();
  if (g_current == this) g_current = nullptr;
}

void SettingsStore::Open(const std::string& path) {
  Close();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const std::string& what) {
    std::string msg = "SettingsStore: cannot open \"" + path + "\": " + what;
    if (db) msg += std::string(": ") + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    throw std::runtime_error(msg);
  };
  if (rc != SQLITE_OK) fail("open failed");
  sqlite3_busy_timeout(db, 5000);
  // The first statement reads the file, so a file that is not a database fails here.
  // WAL where the file system allows it; otherwise the rollback journal stays. Either way
  // synchronous=FULL makes a commit durable before it returns.
  if (!Exec(db, "PRAGMA journal_mode=WAL")) fail("cannot read the file");
  if (!Exec(db, "PRAGMA synchronous=FULL")) fail("cannot set synchronous mode");
  // `kind` says which of the two a key holds; the untyped value column keeps either as it is.
  if (!Exec(db,
            "CREATE TABLE IF NOT EXISTS settings("
            "key TEXT PRIMARY KEY NOT NULL, "
            "kind TEXT NOT NULL CHECK(kind IN ('int','text')), "
            "value NOT NULL)"))
    fail("cannot create the settings table");
  db_ = db;
  path_ = path;
}

void SettingsStore::Close() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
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
  Statement st(Db(), "SELECT kind, value FROM settings WHERE key = ?1");
  st.Bind(1, key);
  int rc = st.Step();
  if (rc == SQLITE_DONE) return defaultValue;
  if (rc != SQLITE_ROW) Fail("reading \"" + key + "\"");
  return st.Text(0) == kIntKind ? st.Int(1) : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  Statement st(Db(), "SELECT kind, value FROM settings WHERE key = ?1");
  st.Bind(1, key);
  int rc = st.Step();
  if (rc == SQLITE_DONE) return defaultValue;
  if (rc != SQLITE_ROW) Fail("reading \"" + key + "\"");
  return st.Text(0) == kTextKind ? st.Text(1) : defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  Statement st(Db(), "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, 'int', ?2)");
  st.Bind(1, key);
  st.Bind(2, value);
  if (st.Step() != SQLITE_DONE) Fail("writing \"" + key + "\"");
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  Statement st(Db(), "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, 'text', ?2)");
  st.Bind(1, key);
  st.Bind(2, value);
  if (st.Step() != SQLITE_DONE) Fail("writing \"" + key + "\"");
}

bool SettingsStore::HasKey(const std::string& key) const {
  Statement st(Db(), "SELECT 1 FROM settings WHERE key = ?1");
  st.Bind(1, key);
  int rc = st.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("reading \"" + key + "\"");
  return rc == SQLITE_ROW;
}

void SettingsStore::DeleteKey(const std::string& key) {
  Statement st(Db(), "DELETE FROM settings WHERE key = ?1");
  st.Bind(1, key);
  if (st.Step() != SQLITE_DONE) Fail("deleting \"" + key + "\"");
}

void SettingsStore::DeleteAll() {
  Statement st(Db(), "DELETE FROM settings");
  if (st.Step() != SQLITE_DONE) Fail("deleting every key");
}

std::vector<StoreEntry> SettingsStore::AllEntries() const {
  Statement st(Db(), "SELECT key, kind, value FROM settings ORDER BY key");
  std::vector<StoreEntry> out;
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
    out.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) Fail("listing the keys");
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
