// The persistent stored-settings store: integers and texts by key, kept in an SQLite file.
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct sqlite3;

namespace engine {

enum class StoreKind { Int, Text };

struct StoreEntry {
  std::string key;
  StoreKind kind = StoreKind::Int;
  int intValue = 0;       // when kind is Int
  std::string textValue;  // when kind is Text
};

// A key holds either an int or a text; asking for the other kind answers the default.
// Every write is its own committed transaction, synced to disk before the call returns,
// so a value that was set survives a crash and is never half-written.
// Not thread safe: the game uses it from the main thread only.
class SettingsStore {
 public:
  SettingsStore() = default;
  explicit SettingsStore(const std::string& path) { Open(path); }
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens (creating when missing) the store file; ":memory:" keeps it in memory only.
  // Throws std::runtime_error when the file cannot be opened or is not a store.
  void Open(const std::string& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Every entry, ordered by key.
  std::vector<StoreEntry> AllEntries() const;
  // A JSON object key -> value (number for ints, string for texts).
  nlohmann::json Dump() const;

  // The process-wide store the game reads and writes. Throws std::logic_error when none is set.
  static SettingsStore& Current();
  static bool HasCurrent();
  // Does not take ownership; pass nullptr to clear.
  static void SetCurrent(SettingsStore* store);

 private:
  sqlite3* Db() const;
  void Fail(const std::string& what) const;  // logs and throws

  sqlite3* db_ = nullptr;
  std::string path_;
};

// An in-memory store made current for the life of this object, the previous current one
// restored afterwards; for tests that need a store but no file.
class ScopedMemoryStore {
 public:
  ScopedMemoryStore();
  ~ScopedMemoryStore();
  ScopedMemoryStore(const ScopedMemoryStore&) = delete;
  ScopedMemoryStore& operator=(const ScopedMemoryStore&) = delete;
  SettingsStore& store() { return store_; }

 private:
  SettingsStore store_;
  SettingsStore* previous_;
};

}  // namespace engine
