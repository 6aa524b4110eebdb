// The persistent stored-settings store: integers and texts by key, kept in an SQLite file.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

enum class StoreKind { Int, Text };

struct StoreEntry {
  std::string key;
  StoreKind kind = StoreKind::Int;
  int64_t intValue = 0;   // when kind is Int; as stored, even beyond 32 bits
  std::string textValue;  // when kind is Text
};

// A key holds either an int or a text; asking for the other kind answers the default.
// Every write is its own committed transaction, synced to disk before the call returns,
// so a value that was set survives a crash and is never half-written.
// A write the file refuses (another process holds its lock, the disk is full) does not end the
// game: the value is kept in memory, where reads find it, a warning is logged, and it is written
// with the next write or at Close. Only a file that cannot be opened is fatal.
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

  // A stored number beyond 32 bits (or not a whole number) is unreadable: it answers the default
  // with a warning, never a cut value.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes made while a batch is open are kept in memory, where reads find them, and committed
  // together in one durable transaction when the outermost batch ends. For a few start-up counters
  // and dates set at once, before the player can act; never around a write of the player's progress,
  // which must be on disk when its call returns.
  class Batch {
   public:
    explicit Batch(SettingsStore& store) : store_(store) { ++store_.batchDepth_; }
    ~Batch() { store_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };

  // Values kept in memory because the file refused them (or a batch is still open); 0 when every
  // write reached the file.
  size_t PendingWrites() const { return pending_.size(); }
  // Tries to write what is kept in memory now; true when nothing is left.
  bool Flush();

  // How long a write waits for another process's lock before the value is kept in memory instead.
  static constexpr int kBusyTimeoutMs = 250;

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
  // A write: kept in `pending_`, then everything pending is tried in one transaction.
  using Value = std::optional<StoreEntry>;  // nothing: the key is deleted
  void Write(const std::string& key, Value value);
  bool TryWritePending(std::string& error);
  const Value* Pending(const std::string& key) const;
  void EndBatch();
  // A store file that does not exist yet is built beside it without syncs and linked into place
  // in one step: a fraction of the syncs of building it in place. False: build it in place.
  static bool CreateFresh(const std::string& path);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::map<std::string, Value> pending_;
  bool deleteAllPending_ = false;
  int batchDepth_ = 0;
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
