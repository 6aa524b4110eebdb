// Table checks by name, level coverage against the stage content, and the shared record field readers.
#include "core/ConfigCheck.h"

#include <algorithm>
#include <limits>

#include "core/GameMainConfigData.h"
#include "core/GameDesc.h"
#include "engine/json_read.h"

namespace Core {

namespace {

// The unsigned case comes first because is_number_integer is true for it too, and a huge unsigned
// value read as int64_t could turn negative. Floating-point numbers such as 1.0 are refused.
bool IsInt32(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
  if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
  }
  return false;
}

// Called only after IsInt32 has failed, so an integer that arrives here must be too large or too
// small.
std::string WholeNumberProblem(const nlohmann::json& value) {
  if (value.is_number_integer()) return "is out of the 32-bit range";
  return "must be a whole number";
}

}  // namespace

std::string Describe(const nlohmann::json& value) { return engine::DescribeJson(value, 60); }

std::optional<int32_t> ParseRecordKey(std::string_view key) {
  // Ten digits are enough for 2147483647 and cannot overflow the int64_t below. The first digit
  // test refuses "0", "01" and "-1".
  if (key.empty() || key.size() > 10 || key[0] < '1' || key[0] > '9') return std::nullopt;
  int64_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // "2147483648" also has ten digits, so length alone does not keep it out.
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

// A missing field counts as success and leaves out as it was, so the caller's default stands.
// False comes with error filled in and out untouched; the other overloads follow the same
// contract.
bool TryReadField(const nlohmann::json& record, std::string_view name, int32_t& out, std::string& error) {
  const auto it = record.find(name);
  if (it == record.end()) return true;
  if (!IsInt32(*it)) {
    error = std::string(name) + " " + WholeNumberProblem(*it) + ", got " + Describe(*it);
    return false;
  }
  out = it->get<int32_t>();
  return true;
}

bool TryReadField(const nlohmann::json& record, std::string_view name, std::string& out, std::string& error) {
  const auto it = record.find(name);
  if (it == record.end()) return true;
  if (!it->is_string()) {
    error = std::string(name) + " must be a text, got " + Describe(*it);
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool TryReadField(const nlohmann::json& record, std::string_view name, std::vector<int32_t>& out, std::string& error) {
  const auto it = record.find(name);
  if (it == record.end()) return true;
  if (!it->is_array()) {
    error = std::string(name) + " must be a list of whole numbers, got " + Describe(*it);
    return false;
  }
  // Items are gathered aside, so a bad one halfway through leaves the caller's list whole. An
  // empty JSON list does replace it.
  std::vector<int32_t> values;
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& item = (*it)[i];
    if (!IsInt32(item)) {
      error = std::string(name) + "[" + std::to_string(i) + "] " + WholeNumberProblem(item) + ", got " + Describe(item);
      return false;
    }
    values.push_back(item.get<int32_t>());
  }
  out = std::move(values);
  return true;
}

bool TryReadField(const nlohmann::json& record, std::string_view name, std::vector<std::string>& out,
                  std::string& error) {
  const auto it = record.find(name);
  if (it == record.end()) return true;
  if (!it->is_array()) {
    error = std::string(name) + " must be a list of texts, got " + Describe(*it);
    return false;
  }
  std::vector<std::string> values;
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& item = (*it)[i];
    // The index in the message counts from 0: a number in second place is reported as name[1].
    if (!item.is_string()) {
      error = std::string(name) + "[" + std::to_string(i) + "] must be a text, got " + Describe(item);
      return false;
    }
    values.push_back(item.get<std::string>());
  }
  out = std::move(values);
  return true;
}

// Throws the library's own exception type, so a caller that catches JSON type errors catches this
// one as well.
void RequireRecordObject(const nlohmann::json& record, std::string_view recordType) {
  if (!record.is_object())
    throw nlohmann::json::type_error::create(
        302, std::string(recordType) + " must be a JSON object, got " + Describe(record), &record);
}

// The result points into root and is valid only while root lives unchanged. Null means that the
// table does not have the given shape.
const nlohmann::json* RecordDictionary(const nlohmann::json& root, TableShape shape) {
  if (!root.is_object()) return nullptr;
  if (shape == TableShape::RecordDictionary) return &root;
  const auto it = root.find("main");
  if (it == root.end() || !it->is_object()) return nullptr;
  return &*it;
}

// A fault of the whole table adds one error and ends the walk, while a faulty record adds its
// error and the walk goes on, so one pass reports every bad record. check sees only JSON objects
// with a valid key.
void ForEachRecord(std::string_view tableName, const nlohmann::json& root, TableShape shape,
                   std::string_view recordWord, std::vector<std::string>& errors,
                   const std::function<void(int32_t key, const nlohmann::json& record, RowErrors& row)>& check) {
  const std::string table(tableName);
  if (!root.is_object()) {
    errors.push_back(table + ": the table must be a JSON object, got " + Describe(root));
    return;
  }
  const nlohmann::json* dictionary = RecordDictionary(root, shape);
  if (dictionary == nullptr) {
    // root is known to be an object here, so only the "main" shape can have failed: the member is
    // absent or is no object.
    const auto it = root.find("main");
    if (it == root.end())
      errors.push_back(table + ": member \"main\" holding the " + std::string(recordWord) + " records is missing");
    else
      errors.push_back(table + ": member \"main\" must be an object, got " + Describe(*it));
    return;
  }
  if (dictionary->empty()) {
    errors.push_back(table + ": there are no " + std::string(recordWord) + " records");
    return;
  }
  // Records come in the text order of their keys, so "10" is visited before "2".
  for (const auto& [key, value] : dictionary->items()) {
    // A number has just one accepted spelling, so two keys of a table cannot give the same id.
    const std::optional<int32_t> id = ParseRecordKey(key);
    if (!id) {
      errors.push_back(table + ": key \"" + key + "\" is not a " + std::string(recordWord) +
                       " number (a positive decimal integer such as \"1\", without leading zeros)");
      continue;
    }
    RowErrors row(table + " " + std::string(recordWord) + " " + std::to_string(*id) + ": ", errors);
    if (!value.is_object()) {
      row.Add("the record must be an object, got " + Describe(value));
      continue;
    }
    check(*id, value, row);
  }
}

// Both ends are allowed values.
void RowErrors::Range(std::string_view field, int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high)
    Add(std::string(field) + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
        std::to_string(high));
}

// The level and its LevelID are judged separately. With count 4, level 5 and levelID 3 there are
// two errors: no asset ships for level 5, and LevelID 3 names another level's asset. A LevelID
// outside 1..count gets only the first of its two messages.
void CheckLevelAsset(RowErrors& row, int32_t level, int32_t levelID, std::string_view asset, int32_t count) {
  const std::string name(asset);
  const std::string shipped = "1.." + std::to_string(count);
  // The game loads the asset of the level index, so a level beyond the shipped ones cannot start.
  if (level > count) row.Add("no level " + name + " ships for this level (" + name + "s " + shipped + ")");
  if (levelID < 1 || levelID > count)
    row.Add("LevelID " + std::to_string(levelID) + " names no shipped level " + name + " (" + shipped + ")");
  else if (levelID != level)
    row.Add("LevelID " + std::to_string(levelID) + " names another " + name + " than the level's own (" +
            std::to_string(level) + "), which is the one loaded");
}

void CheckSkinStyle(RowErrors& row, int32_t style, int32_t low, int32_t high) {
  if (style < low || style > high)
    row.Add("SkinStyleID " + std::to_string(style) + " has no pictures (styles " + std::to_string(low) + ".." +
            std::to_string(high) + ")");
}

// Empty for a table that belongs to no game, which CheckLevelCoverage takes as having no levels.
std::string SceneNameOfTable(std::string_view tableName) {
  const GameDesc* game = GameCatalog::FindByTable(tableName);
  return game ? game->sceneName : std::string();
}

namespace {
// Created on the first call, so checks can be registered during static initialisation in whatever
// order.
std::map<std::string, TableCheck>& RegisteredChecks() {
  static std::map<std::string, TableCheck> checks;
  return checks;
}
}  // namespace

void RegisterTableCheck(const std::string& tableName, TableCheck check) {
  // Registering a name again replaces its earlier check.
  RegisteredChecks()[tableName] = std::move(check);
}

// CommonConfigMgr compares this list by position with its early downloads, so a table registered
// between the two calls makes it discard them and fetch again.
std::vector<std::string> ConfigTableNames() {
  std::vector<std::string> names = {"GameMainConfig"};
  for (const auto& [name, check] : RegisteredChecks()) names.push_back(name);
  for (const GameDesc& g : GameCatalog::All())
    if (!g.tableName.empty()) names.push_back(g.tableName);
  // unique removes only neighbouring duplicates, so the sort must come first. A name may come from
  // both the registered checks and the catalogue.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// A game's level number is its place among the stages that list its scene. If stage 1 lists A,
// stage 2 lists B and stage 3 lists both, B has level 1 in stage 2 and level 2 in stage 3.
std::vector<ContentLevel> LevelsOfGame(const nlohmann::json& stageContentRoot, std::string_view sceneName) {
  std::vector<ContentLevel> levels;
  // Stages in id order; the content has been checked, so every key and AllTrain reads.
  std::map<int32_t, std::vector<std::string>> stages;
  // Goes through a map keyed by number, because the JSON keys are in text order and would number
  // stage 10 before stage 2.
  for (const auto& [key, record] : stageContentRoot.items()) {
    const std::optional<int32_t> id = ParseRecordKey(key);
    std::vector<std::string> games;
    std::string error;
    if (id && record.is_object() && TryReadField(record, "AllTrain", games, error)) stages[*id] = std::move(games);
  }
  int32_t level = 0;
  for (const auto& [stageID, games] : stages) {
    // A scene listed twice in one stage still counts as one level.
    if (std::find(games.begin(), games.end(), sceneName) != games.end()) levels.push_back({stageID, ++level});
  }
  return levels;
}

// A game's own check goes before a registered one of the same name. An unknown table yields an
// error instead of an empty list, so JudgeCopy refuses it.
std::vector<std::string> CheckConfigTable(const std::string& tableName, const nlohmann::json& root) {
  if (tableName == "GameMainConfig") return CheckGameMainConfig(root);
  if (const GameDesc* game = GameCatalog::FindByTable(tableName); game && game->checkTable)
    return game->checkTable(root);
  if (const auto it = RegisteredChecks().find(tableName); it != RegisteredChecks().end() && it->second)
    return it->second(root);
  return {"unknown configuration table \"" + tableName + "\""};
}

// An empty list means either that the proof passed or that the table has none. JudgeCopy calls
// this only after CheckConfigTable has found no problems.
std::vector<std::string> ProveConfigTable(const std::string& tableName, const nlohmann::json& root) {
  const GameDesc* game = GameCatalog::FindByTable(tableName);
  if (!game || !game->proveTable) return {};
  return game->proveTable(root);
}

std::vector<std::string> CheckLevelCoverage(const nlohmann::json& stageContentRoot, const std::string& tableName,
                                            const nlohmann::json& tableRoot) {
  const std::string scene = SceneNameOfTable(tableName);
  if (scene.empty()) return {tableName + ": not a game level table, so it has no levels to cover"};
  // LevelsOfGame skips stages it cannot read, which would shift the later level numbers, so broken
  // content ends the check here.
  std::vector<std::string> errors = CheckConfigTable(kStageContentTable, stageContentRoot);
  if (!errors.empty()) {
    errors.insert(errors.begin(), "StageContentConfig is broken, so the levels of " + tableName + " are unknown:");
    return errors;
  }
  // The lookup cannot be null: a non-empty scene name came from the same catalogue entry.
  const TableShape shape = GameCatalog::FindByTable(tableName)->tableShape;
  const nlohmann::json* dictionary = RecordDictionary(tableRoot, shape);
  if (dictionary == nullptr) {
    return {tableName + ": the table does not have its shape (" +
            std::string(shape == TableShape::RecordDictionary ? "a level dictionary"
                                                              : "a level dictionary under \"main\"") +
            "), so no level is covered"};
  }
  // Only missing records are reported. Records beyond the levels in the content are ignored, and
  // what a record holds is left to CheckConfigTable.
  for (const ContentLevel& level : LevelsOfGame(stageContentRoot, scene)) {
    const auto it = dictionary->find(std::to_string(level.levelIndex));
    if (it == dictionary->end())
      errors.push_back(tableName + " has no record for level " + std::to_string(level.levelIndex) + " (stage " +
                       std::to_string(level.stageID) + " plays " + scene + " level " +
                       std::to_string(level.levelIndex) + ")");
  }
  return errors;
}

}  // namespace Core
