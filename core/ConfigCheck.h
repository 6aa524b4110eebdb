// Validation of the shipped and downloaded configuration tables, and the field readers every table record shares.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Core {

// Every table name, in the order the configuration manager fetches them (by name): the framework's
// own table, the tables registered below and the level table of every game in the catalogue.
std::vector<std::string> ConfigTableNames();

using TableCheck = std::function<std::vector<std::string>(const nlohmann::json&)>;
// A table owned above the framework (the lobby's stage content) with its check; registered at start-up.
void RegisterTableCheck(const std::string& tableName, TableCheck check);

// The stage content's name: the table every level index follows from.
inline constexpr const char* kStageContentTable = "StageContentConfig";

// Checks a whole table of the given name; one readable line per problem, empty when the table is sound.
// An unknown name is itself reported as a problem. Game tables are checked by their game's description.
std::vector<std::string> CheckConfigTable(const std::string& tableName, const nlohmann::json& root);

// The proof of a game table beyond its check (its game's proveTable); empty when it holds or when the
// table has no proof. The table must have passed CheckConfigTable.
std::vector<std::string> ProveConfigTable(const std::string& tableName, const nlohmann::json& root);

// Checks that the game table `tableName` has a record for every level index the stage content produces
// for that game (the teaser stage included). Problems of the content itself are reported instead.
std::vector<std::string> CheckLevelCoverage(const nlohmann::json& stageContentRoot, const std::string& tableName,
                                            const nlohmann::json& tableRoot);

// The scene name whose levels a game table holds ("LabyrinthGameConfig" -> "Labyrinth"), or empty.
std::string SceneNameOfTable(std::string_view tableName);

// One level a stage plays: game `sceneName` of stage `stageID` plays that game's level `levelIndex`.
struct ContentLevel {
  int32_t stageID = 0;
  int32_t levelIndex = 0;
};

// The levels the content produces for a game, in stage order. The content must pass CheckStageContent.
std::vector<ContentLevel> LevelsOfGame(const nlohmann::json& stageContentRoot, std::string_view sceneName);

// ---- Shared by the table records ----

// A record key: a positive decimal integer written without sign or leading zeros, within 32 bits.
// Stricter than a plain number parse so that "1" and "01" can never name the same record.
std::optional<int32_t> ParseRecordKey(std::string_view key);

// Non-throwing field readers: a missing member leaves `out` alone and succeeds; a member of the wrong JSON
// type fails with a message naming the field. Whole numbers must be JSON integers (2.0 is refused).
bool TryReadField(const nlohmann::json& record, std::string_view name, int32_t& out, std::string& error);
bool TryReadField(const nlohmann::json& record, std::string_view name, std::string& out, std::string& error);
bool TryReadField(const nlohmann::json& record, std::string_view name, std::vector<int32_t>& out, std::string& error);
bool TryReadField(const nlohmann::json& record, std::string_view name, std::vector<std::string>& out,
                  std::string& error);

// Throwing forms used by the records' from_json: they raise the JSON library's type_error, as a plain
// get<int>() would, so readers need to catch only one kind of error.
template <class T>
void ReadField(const nlohmann::json& record, std::string_view name, T& out) {
  std::string error;
  if (!TryReadField(record, name, out, error)) throw nlohmann::json::type_error::create(302, error, &record);
}

// A record must be a JSON object; raises type_error otherwise.
void RequireRecordObject(const nlohmann::json& record, std::string_view recordType);

// A short rendering of a JSON value for messages.
std::string Describe(const nlohmann::json& value);

// Collects the problems of one record under the prefix "<table> <word> <key>: ".
class RowErrors {
 public:
  RowErrors(std::string prefix, std::vector<std::string>& sink) : prefix_(std::move(prefix)), sink_(sink) {}

  // Reads a field like from_json does; a type problem is reported and the field keeps its default.
  template <class T>
  void Field(const nlohmann::json& record, std::string_view name, T& out) {
    std::string error;
    if (!TryReadField(record, name, out, error)) {
      Add(error);
      typesOk_ = false;
    }
  }
  void Add(const std::string& text) { sink_.push_back(prefix_ + text); }
  // "<field> <value> is outside <low>..<high>" unless low <= value <= high.
  void Range(std::string_view field, int64_t value, int64_t low, int64_t high);
  // Bounds are only judged once every field had its JSON type, so one mistake gives one message.
  bool TypesOk() const { return typesOk_; }

 private:
  std::string prefix_;
  std::vector<std::string>& sink_;
  bool typesOk_ = true;
};

enum class TableShape {
  RecordDictionary,           // the root maps record keys to records
  RecordDictionaryUnderMain,  // the root's member "main" does
};

// Walks every record of a table: reports a wrong shape, bad keys and non-object records, and calls `check`
// for each remaining record. An empty dictionary is reported too: no reader can use it.
void ForEachRecord(std::string_view tableName, const nlohmann::json& root, TableShape shape,
                   std::string_view recordWord, std::vector<std::string>& errors,
                   const std::function<void(int32_t key, const nlohmann::json& record, RowErrors& row)>& check);

// A record's JSON form comes from one list of its members: `fields(record, visit)` calls
// visit(name, member) for each. These read, write and type-check a record through that list.
template <class Data, class Fields>
void ReadRecord(const nlohmann::json& j, std::string_view recordType, Data& data, Fields fields) {
  RequireRecordObject(j, recordType);
  fields(data, [&](const char* name, auto& field) { ReadField(j, name, field); });
}
template <class Data, class Fields>
void WriteRecord(nlohmann::json& j, const Data& data, Fields fields) {
  j = nlohmann::json::object();
  fields(data, [&](const char* name, const auto& field) { j[name] = field; });
}
// The members of a level row that only names its level's asset and a picture style.
inline constexpr auto kLevelAndSkinFields = [](auto& d, auto&& visit) {
  visit("LevelID", d.LevelID);
  visit("SkinStyleID", d.SkinStyleID);
};

// The row read field by field, each type problem reported on `row`.
template <class Data, class Fields>
Data ReadCheckedRow(const nlohmann::json& record, RowErrors& row, Fields fields) {
  Data d;
  fields(d, [&](const char* name, auto& field) { row.Field(record, name, field); });
  return d;
}

// The usual table check: every record read field by field, then, once its types are right, judged
// on its bounds by check(record, row), or by check(level, record, row) when the level key matters.
template <class Data, class Fields, class Check>
std::vector<std::string> CheckRecords(std::string_view tableName, const nlohmann::json& root, TableShape shape,
                                      Fields fields, Check check) {
  std::vector<std::string> errors;
  ForEachRecord(tableName, root, shape, "level", errors, [&](int32_t level, const nlohmann::json& record, RowErrors& row) {
    Data d = ReadCheckedRow<Data>(record, row, fields);
    // Bounds are judged on fully typed rows only, so one mistake gives one message.
    if (!row.TypesOk()) return;
    if constexpr (std::is_invocable_v<Check&, int32_t, const Data&, RowErrors&>)
      check(level, d, row);
    else
      check(d, row);
  });
  return errors;
}

// A level that loads the `asset` of its own index ("map", "template"), of which 1..count ship: the
// level must have one, and its LevelID must name that one.
void CheckLevelAsset(RowErrors& row, int32_t level, int32_t levelID, std::string_view asset, int32_t count);
// "SkinStyleID <style> has no pictures" unless low <= style <= high.
void CheckSkinStyle(RowErrors& row, int32_t style, int32_t low, int32_t high);

// The record dictionary of a table of the given shape, or nullptr when the root does not have that shape.
const nlohmann::json* RecordDictionary(const nlohmann::json& root, TableShape shape);

// Converts a record dictionary into a map from key to record, as the table readers do. Throws the JSON
// library's errors on a bad key or record.
template <class Record>
std::map<int32_t, Record> ToRecordMap(const nlohmann::json& dictionary) {
  if (!dictionary.is_object())
    throw nlohmann::json::type_error::create(302, "a record dictionary must be an object", &dictionary);
  std::map<int32_t, Record> records;
  for (const auto& [key, value] : dictionary.items()) {
    const std::optional<int32_t> id = ParseRecordKey(key);
    if (!id) throw nlohmann::json::type_error::create(302, "bad record key \"" + key + "\"", &dictionary);
    records.emplace(*id, value.template get<Record>());
  }
  return records;
}

}  // namespace Core
