// Tests of the configuration records: reading by name, table checks per game, stage content invariants,
// level coverage, and that an accepted memory level can always be dealt.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/ConfigCheck.h"
#include "core/GameMainConfigData.h"
#include "games/find_emoji/Model/LevelParamData.h"
#include "games/jigsaw/Model/LevelParamData.h"
#include "games/maze/Model/LevelParamData.h"
#include "games/memory/Model/LevelParamData.h"
#include "lobby/Model/StageContentParamData.h"

using nlohmann::json;

namespace {

// Checks how table records are read and judged: single fields, six record types, the rules of each
// table, and the match between stages and levels. Valid rows and GoodContent() are the base that a
// case copies and then breaks. The table checks return their findings as text lines, which Join
// prints on failure and AnyContains searches. The last part replays the deal of the memory game on
// plain numbers, to compare what the table check accepts with what can be dealt.
std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// One matching line is enough, and other errors are not noticed. Tests that must rule those out
// also check the number of lines or their prefixes.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// ---------------------------------------------------------------- field readers and keys

TEST(ConfigFieldTest, WholeNumbersAreReadStrictly) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {R"({"F": 5})", true, 5},
      {R"({"F": -2147483648})", true, -2147483648},
      {R"({"F": 2147483647})", true, 2147483647},
      {R"({})", true, 77},  // missing: keeps what was there
      {R"({"F": 2.0})", false, 77},
      {R"({"F": 2.5})", false, 77},
      {R"({"F": "5"})", false, 77},
      {R"({"F": true})", false, 77},
      {R"({"F": null})", false, 77},
      {R"({"F": [5]})", false, 77},
      {R"({"F": 2147483648})", false, 77},
      {R"({"F": -2147483649})", false, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The preset 77 is not the value of any case that reads successfully, so it shows that a
    // missing or refused member leaves the field as it was.
    int32_t out = 77;
    std::string error;
    // The reader goes by the JSON type and the int32 range, not by the numeric value: 2.0 is
    // refused although it equals 2, and 2147483648, one above the largest int32, is refused
    // instead of wrapping. A missing member counts as a success.
    EXPECT_EQ(Core::TryReadField(json::parse(c.text), "F", out, error), c.ok);
    EXPECT_EQ(out, c.value);
    // A missing member is not an error, so the message is looked at only after a refusal. It has
    // to begin with the field name, so that a reader of the log knows which field is meant.
    if (!c.ok) {
      EXPECT_EQ(error.rfind("F ", 0), 0u) << error;
    }
  }
}

TEST(ConfigFieldTest, ListsAndTextsNameTheBadElement) {
  std::vector<int32_t> ints = {9};
  std::string error;
  // The elements before the bad one are fine, so this also shows that the list is not filled half
  // way: it still holds the single 9. The index in the message counts from 0, so the third element
  // is L[2].
  EXPECT_FALSE(Core::TryReadField(json::parse(R"({"L": [1, 2, "x"]})"), "L", ints, error));
  EXPECT_NE(error.find("L[2]"), std::string::npos) << error;
  EXPECT_EQ(ints, std::vector<int32_t>{9});  // a failed read leaves the field alone
  EXPECT_FALSE(Core::TryReadField(json::parse(R"({"L": 3})"), "L", ints, error));
  // An empty list is a valid value and replaces the 9, unlike a missing member, which would keep
  // it.
  EXPECT_TRUE(Core::TryReadField(json::parse(R"({"L": []})"), "L", ints, error));
  EXPECT_TRUE(ints.empty());

  std::vector<std::string> names;
  EXPECT_FALSE(Core::TryReadField(json::parse(R"({"N": ["a", 1]})"), "N", names, error));
  EXPECT_NE(error.find("N[1]"), std::string::npos) << error;
  std::string text = "keep";
  EXPECT_FALSE(Core::TryReadField(json::parse(R"({"T": 1})"), "T", text, error));
  EXPECT_EQ(text, "keep");
}

TEST(ConfigFieldTest, ThrowingReaderRaisesTheJsonTypeError) {
  int32_t out = 0;
  // This reader throws where TryReadField returns false. It uses the exception type of the JSON
  // library, so callers handle a bad record like any other failed conversion.
  EXPECT_THROW(Core::ReadField(json::parse(R"({"F": 1.5})"), "F", out), json::type_error);
  EXPECT_THROW(Core::RequireRecordObject(json::array(), "X"), json::type_error);
}

TEST(ConfigFieldTest, RecordKeysArePlainPositiveDecimals) {
  // A key has to be written in one way only. If "01" were accepted, it and "1" could both stand
  // for record 1. Zero, signs, spaces, exponents and numbers above the int32 range give no value.
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"1", 1},
      {"16", 16},
      {"2147483647", 2147483647},
      {"0", std::nullopt},
      {"01", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1.5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"1e2", std::nullopt},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(Core::ParseRecordKey(key), expected) << '"' << key << '"';
}

TEST(ConfigFieldTest, ToRecordMapKeysByNumber) {
  // The text keys become numbers, so record 10 is found under 10 and sorts after 2, which it would
  // not do as text. A key that is no record number throws instead of being skipped.
  const auto map = Core::ToRecordMap<Labyrinth::Scripts::Model::LevelParamData>(
      json::parse(R"({"2": {"SkinStyleID": 2}, "10": {"SkinStyleID": 1}})"));
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(2).SkinStyleID, 2);
  EXPECT_EQ(map.at(10).SkinStyleID, 1);
  EXPECT_THROW(Core::ToRecordMap<Labyrinth::Scripts::Model::LevelParamData>(json::parse(R"({"x": {}})")),
               json::type_error);
}

// ---------------------------------------------------------------- from_json / to_json per record

// For each record: a sample with every field set (spelled as the tables spell them), its defaults,
// and one member of each kind given the wrong JSON type.
template <class Record>
struct RecordCase;

template <>
struct RecordCase<Emoji::Scripts::Model::LevelParamData> {
  // No value here equals the default of its field, so a field that was not read would show in both
  // ExpectSampleFields and the round trip.
  static json Sample() {
    return json::parse(R"({"LevelID": 4, "RowCount": 5, "ColumnCount": 4, "AllowErrorCount": 2, "TargetCount": 2,
      "TargetImageCount": 2, "TargetImage": [11, 6], "DisturbanceImage": 8, "SkinStyleID": 2})");
  }
  // Writing a record out lists all nine members even when none was set, with 0 for the numbers and
  // an empty list for TargetImage.
  static json Defaults() {
    return json::parse(R"({"LevelID": 0, "RowCount": 0, "ColumnCount": 0, "AllowErrorCount": 0, "TargetCount": 0,
      "TargetImageCount": 0, "TargetImage": [], "DisturbanceImage": 0, "SkinStyleID": 0})");
  }
  // Each patch replaces one member of the sample. A list is tried twice, once as a plain number
  // and once with a text as its second element, because the list and its elements are checked
  // separately.
  static std::vector<json> WrongTypes() {
    return {{{"RowCount", 5.5}}, {{"TargetImage", 3}}, {{"TargetImage", {1, "2"}}}, {{"LevelID", "4"}}};
  }
  static void ExpectSampleFields(const Emoji::Scripts::Model::LevelParamData& d) {
    EXPECT_EQ(d.LevelID, 4);
    EXPECT_EQ(d.RowCount, 5);
    EXPECT_EQ(d.ColumnCount, 4);
    EXPECT_EQ(d.AllowErrorCount, 2);
    EXPECT_EQ(d.TargetCount, 2);
    EXPECT_EQ(d.TargetImageCount, 2);
    EXPECT_EQ(d.TargetImage, (std::vector<int32_t>{11, 6}));
    EXPECT_EQ(d.DisturbanceImage, 8);
    EXPECT_EQ(d.SkinStyleID, 2);
  }
};

template <>
struct RecordCase<FanPaiGame::Script::Model::LevelParamData> {
  // The id "L3" is not a number, so the round trip shows that it is kept as text and not converted
  // on the way.
  static json Sample() {
    return json::parse(R"({"LevelID": "L3", "SkinStyleID": 2, "RowCount": 3, "ColumnCount": 4, "ErrorCount": 1,
      "MemoryDuration": 4, "TargetCount": 3, "TargetImageIndex": [8, 1], "DisturbanceCount": 5,
      "DisturbanceImageIndex": [2, 4, 6]})");
  }
  static json Defaults() {
    return json::parse(R"({"LevelID": "", "SkinStyleID": 0, "RowCount": 0, "ColumnCount": 0, "ErrorCount": 0,
      "MemoryDuration": 0, "TargetCount": 0, "TargetImageIndex": [], "DisturbanceCount": 0,
      "DisturbanceImageIndex": []})");
  }
  // LevelID is a text in this table: a number there is a wrong type.
  static std::vector<json> WrongTypes() {
    return {{{"LevelID", 3}}, {{"MemoryDuration", 2.5}}, {{"TargetImageIndex", "1"}}, {{"ErrorCount", false}}};
  }
  static void ExpectSampleFields(const FanPaiGame::Script::Model::LevelParamData& d) {
    EXPECT_EQ(d.LevelID, "L3");
    EXPECT_EQ(d.SkinStyleID, 2);
    EXPECT_EQ(d.RowCount, 3);
    EXPECT_EQ(d.ColumnCount, 4);
    EXPECT_EQ(d.ErrorCount, 1);
    EXPECT_EQ(d.MemoryDuration, 4);
    EXPECT_EQ(d.TargetCount, 3);
    EXPECT_EQ(d.TargetImageIndex, (std::vector<int32_t>{8, 1}));
    EXPECT_EQ(d.DisturbanceCount, 5);
    EXPECT_EQ(d.DisturbanceImageIndex, (std::vector<int32_t>{2, 4, 6}));
  }
};

template <>
struct RecordCase<Labyrinth::Scripts::Model::LevelParamData> {
  static json Sample() { return json::parse(R"({"LevelID": 7, "SkinStyleID": 2})"); }
  static json Defaults() { return json::parse(R"({"LevelID": 0, "SkinStyleID": 0})"); }
  // 7.0 has a whole value but is a floating-point number to the JSON library, so it is refused
  // like any other fraction.
  static std::vector<json> WrongTypes() { return {{{"SkinStyleID", "2"}}, {{"LevelID", 7.0}}}; }
  static void ExpectSampleFields(const Labyrinth::Scripts::Model::LevelParamData& d) {
    EXPECT_EQ(d.LevelID, 7);
    EXPECT_EQ(d.SkinStyleID, 2);
  }
};

template <>
struct RecordCase<PuzzleGame::Scripts::Model::LevelParamData> {
  static json Sample() { return json::parse(R"({"LevelID": 3, "SkinStyleID": 1})"); }
  static json Defaults() { return json::parse(R"({"LevelID": 0, "SkinStyleID": 0})"); }
  // A null is a wrong type, not an absent member: a missing SkinStyleID would give 0, a null one
  // has to throw.
  static std::vector<json> WrongTypes() { return {{{"SkinStyleID", nullptr}}, {{"LevelID", "3"}}}; }
  static void ExpectSampleFields(const PuzzleGame::Scripts::Model::LevelParamData& d) {
    EXPECT_EQ(d.LevelID, 3);
    EXPECT_EQ(d.SkinStyleID, 1);
  }
};

template <>
struct RecordCase<Core::GameMainConfigData> {
  static json Sample() {
    return json::parse(R"({"InterstitialMaxIntervalLevel": 3, "InterstitialMaxIntervalDuration": 120})");
  }
  static json Defaults() {
    return json::parse(R"({"InterstitialMaxIntervalLevel": 0, "InterstitialMaxIntervalDuration": 0})");
  }
  static std::vector<json> WrongTypes() { return {{{"InterstitialMaxIntervalDuration", 1.5}}}; }
  static void ExpectSampleFields(const Core::GameMainConfigData& d) {
    EXPECT_EQ(d.InterstitialMaxIntervalLevel, 3);
    EXPECT_EQ(d.InterstitialMaxIntervalDuration, 120);
  }
};

template <>
struct RecordCase<Hall::Scripts::Model::StageContentParamData> {
  static json Sample() { return json::parse(R"({"StageID": 3, "TaskCount": 2, "AllTrain": ["Puzzle", "Emoji"]})"); }
  static json Defaults() { return json::parse(R"({"StageID": 0, "TaskCount": 0, "AllTrain": []})"); }
  static std::vector<json> WrongTypes() { return {{{"AllTrain", "Emoji"}}, {{"AllTrain", {1}}}, {{"StageID", 3.0}}}; }
  static void ExpectSampleFields(const Hall::Scripts::Model::StageContentParamData& d) {
    EXPECT_EQ(d.StageID, 3);
    EXPECT_EQ(d.TaskCount, 2);
    EXPECT_EQ(d.AllTrain, (std::vector<std::string>{"Puzzle", "Emoji"}));
  }
};

template <class Record>
class RecordJsonTest : public ::testing::Test {};

using RecordTypes =
    ::testing::Types<Emoji::Scripts::Model::LevelParamData, FanPaiGame::Script::Model::LevelParamData,
                     Labyrinth::Scripts::Model::LevelParamData, PuzzleGame::Scripts::Model::LevelParamData,
                     Core::GameMainConfigData, Hall::Scripts::Model::StageContentParamData>;
// The tests below run once for each of the six types. RecordCase has no general definition, so a
// type added to the list without its own specialisation does not compile.
TYPED_TEST_SUITE(RecordJsonTest, RecordTypes);

TYPED_TEST(RecordJsonTest, ReadsEveryFieldByNameAndWritesItBack) {
  using Case = RecordCase<TypeParam>;
  const TypeParam d = Case::Sample().template get<TypeParam>();
  // The fields are checked one by one before the round trip. A reader and a writer that both mixed
  // up the same two names would cancel out in the round trip alone.
  Case::ExpectSampleFields(d);
  EXPECT_EQ(json(d), Case::Sample());
}

TYPED_TEST(RecordJsonTest, DefaultsMissingFieldsAndUnknownMembers) {
  using Case = RecordCase<TypeParam>;
  // An empty object and a default-made record must give the same output; reading must not invent
  // values of its own.
  EXPECT_EQ(json(json::object().template get<TypeParam>()), Case::Defaults());
  EXPECT_EQ(json(TypeParam{}), Case::Defaults());

  // Each field alone: it is read, every other field keeps its default.
  const json sample = Case::Sample();
  // Reads an object that holds a single known member and two unknown ones. The expected record is
  // the default with that one member changed, so a value that ended up in another field, or an
  // unknown member that was taken up, makes the comparison fail.
  for (const auto& [name, value] : sample.items()) {
    SCOPED_TRACE(name);
    json expected = Case::Defaults();
    expected[name] = value;
    const json one = {{name, value}, {"SomeFutureMember", {1, 2, 3}}, {"Comment", "ignored"}};
    EXPECT_EQ(json(one.template get<TypeParam>()), expected);
  }
  json withExtras = Case::Sample();
  withExtras["Unknown"] = json::object();
  EXPECT_EQ(json(withExtras.template get<TypeParam>()), Case::Sample());
}

TYPED_TEST(RecordJsonTest, WrongTypesAndNonObjectsThrow) {
  using Case = RecordCase<TypeParam>;
  for (const json& patch : Case::WrongTypes()) {
    SCOPED_TRACE(patch.dump());
    json row = Case::Sample();
    // update overwrites the member with the patch value as it is. merge_patch would remove a
    // member patched with null, and the case with a null style would then read a default instead
    // of throwing.
    row.update(patch);
    EXPECT_THROW((void)row.template get<TypeParam>(), json::type_error);
  }
  // A record is refused as a whole unless it is an object, even when the other value is empty or
  // null.
  for (const json& notObject : {json::array(), json(3), json("x"), json(nullptr)})
    EXPECT_THROW((void)notObject.template get<TypeParam>(), json::type_error) << notObject.dump();
}

// ---------------------------------------------------------------- table checks

struct BadRow {
  const char* what;
  // The merge replaces a list as a whole and does not join it with the old one.
  json patch;  // merged into a valid row (null removes a member)
  const char* expected;
};

void ExpectEveryBadRowCaught(const std::string& table, bool underMain, const json& goodRow,
                             const std::vector<BadRow>& cases) {
  // Puts the row under key 1, at the root or below "main", depending on where the table keeps its
  // records.
  const auto wrap = [&](const json& row) {
    json levels = {{"1", row}};
    return underMain ? json{{"main", levels}} : levels;
  };
  // The unchanged row has to pass first. Otherwise an error found later could come from the base
  // row and not from the patch.
  const auto good = Core::CheckConfigTable(table, wrap(goodRow));
  ASSERT_TRUE(good.empty()) << Join(good);
  for (const BadRow& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new copy of the good row, so patches do not add up.
    json row = goodRow;
    row.merge_patch(c.patch);
    const auto errors = Core::CheckConfigTable(table, wrap(row));
    ASSERT_FALSE(errors.empty()) << "not caught: " << row.dump();
    EXPECT_TRUE(AnyContains(errors, c.expected)) << Join(errors);
    // All lines must name the table and the level, including further errors the same patch may
    // cause. The helper therefore suits only tables whose errors speak of levels; the main
    // configuration speaks of records and is tested by itself.
    for (const auto& e : errors) EXPECT_EQ(e.rfind(table + " level 1: ", 0), 0u) << e;
  }
}

// A 3 x 3 grid gives 9 cards for two targets, and the distractor's id 1 differs from the target
// ids 3 and 4. These margins let a patch break one rule at a time.
const json kGoodEmojiRow = json::parse(R"({"LevelID": 1, "RowCount": 3, "ColumnCount": 3, "AllowErrorCount": 2,
  "TargetCount": 2, "TargetImageCount": 2, "TargetImage": [3, 4], "DisturbanceImage": 1, "SkinStyleID": 1})");

TEST(EmojiCheckTableTest, CatchesEveryKindOfBadRow) {
  // A missing member reads as 0 and is then caught by its range, which is why removed rows,
  // columns and styles give range errors. In the 1 x 2 case two targets would take both cards, so
  // a count equal to the number of cards is refused as well as a larger one. Five rows are inside
  // 1..10 but still fail, because five cards of 330 units already need 1650 units of height.
  ExpectEveryBadRowCaught(
      "EmojiGameConfig", false, kGoodEmojiRow,
      {
          {"float row count", {{"RowCount", 3.0}}, "RowCount must be a whole number"},
          {"text column count", {{"ColumnCount", "3"}}, "ColumnCount must be a whole number"},
          {"target list not a list", {{"TargetImage", 3}}, "TargetImage must be a list"},
          {"missing rows", {{"RowCount", nullptr}}, "RowCount 0 is outside 1..10"},
          {"zero columns", {{"ColumnCount", 0}}, "ColumnCount 0 is outside 1..8"},
          {"too many columns", {{"ColumnCount", 9}}, "ColumnCount 9 is outside 1..8"},
          {"too many rows", {{"RowCount", 11}}, "RowCount 11 is outside 1..10"},
          {"negative errors", {{"AllowErrorCount", -1}}, "AllowErrorCount -1 is negative"},
          {"no target", {{"TargetImageCount", 0}}, "TargetImageCount 0 is less than 1"},
          {"targets fill the grid",
           {{"RowCount", 1}, {"ColumnCount", 2}},
           "TargetImageCount 2 must be less than the 2 cards"},
          {"more targets than cards",
           {{"RowCount", 1}, {"ColumnCount", 2}, {"TargetImageCount", 3}, {"TargetImage", {3, 4, 5}}},
           "must be less than the 2 cards"},
          {"too few target ids", {{"TargetImage", {3}}}, "TargetImage holds 1 ids, fewer than the 2 targets"},
          {"target id without picture", {{"TargetImage", {3, 24}}}, "TargetImage[1] 24 is outside 0..23"},
          {"negative target id", {{"TargetImage", {-1, 4}}}, "TargetImage[0] -1 is outside"},
          {"one target twice", {{"TargetImage", {4, 4}}}, "TargetImage[1] 4 repeats TargetImage[0]"},
          {"grid taller than the card area", {{"RowCount", 5}}, "a 5x3 grid of 330-unit cards does not fit"},
          {"target looks like the distractor", {{"TargetImage", {3, 1}}}, "TargetImage[1] 1 is the distractor's id"},
          {"distractor without picture", {{"DisturbanceImage", 24}}, "DisturbanceImage 24 is outside 0..23"},
          {"style without pictures", {{"SkinStyleID", 3}}, "SkinStyleID 3 is outside 1..2"},
          {"missing style", {{"SkinStyleID", nullptr}}, "SkinStyleID 0 is outside 1..2"},
      });
}

TEST(EmojiCheckTableTest, UnusedTargetIdsAndTheUnreadCountAreNotJudged) {
  json row = kGoodEmojiRow;
  // TargetImageCount is 2, so only 3 and 4 are judged. If the rest counted, 99 would have no
  // picture and 1 would be the distractor's id, and either would be an error.
  row["TargetImage"] = {3, 4, 99, 1};  // ids after the counted targets are never shown
  row["TargetCount"] = -5;             // kept in the table, never read
  const auto errors = Emoji::Scripts::Model::CheckTable(json{{"1", row}});
  EXPECT_TRUE(errors.empty()) << Join(errors);
}

// The 2 x 4 grid has 8 cards: 2 targets, 3 distractors and 3 left blank. TargetImageIndex holds
// one target id per bout, so this level has two bouts.
const json kGoodFanPaiRow = json::parse(R"({"LevelID": "1", "SkinStyleID": 2, "RowCount": 2, "ColumnCount": 4,
  "ErrorCount": 1, "MemoryDuration": 3, "TargetCount": 2, "TargetImageIndex": [1, 2], "DisturbanceCount": 3,
  "DisturbanceImageIndex": [3, 4]})");

TEST(FanPaiCheckTableTest, CatchesEveryKindOfBadRow) {
  // Targets and distractors are checked alone and together: 9 targets exceed the 8 cards, while 2
  // + 7 = 9 fails although each number would fit by itself. A distractor may not match the target
  // of any bout, not just the first, so the pool 3, 2 is refused because of bout 2. Six rows are
  // within 1..8 but too tall for the board at the scale that its columns allow.
  ExpectEveryBadRowCaught(
      "FanPaiGameConfig", true, kGoodFanPaiRow,
      {
          {"numeric level id", {{"LevelID", 1}}, "LevelID must be a text"},
          {"float duration", {{"MemoryDuration", 2.5}}, "MemoryDuration must be a whole number"},
          {"pool not a list", {{"DisturbanceImageIndex", 3}}, "DisturbanceImageIndex must be a list"},
          {"zero rows", {{"RowCount", 0}}, "RowCount 0 is outside 1..8"},
          {"too many columns", {{"ColumnCount", 7}}, "ColumnCount 7 is outside 1..6"},
          {"grid taller than the board", {{"RowCount", 6}}, "the 6 x 4 grid takes 752 x 1400 at its scale"},
          {"negative errors", {{"ErrorCount", -1}}, "ErrorCount -1 is negative"},
          {"no memorising time", {{"MemoryDuration", 0}}, "MemoryDuration 0 is outside 1..30"},
          {"no target card", {{"TargetCount", 0}}, "TargetCount 0 is less than 1"},
          {"negative targets", {{"TargetCount", -1}}, "TargetCount -1 is less than 1"},
          {"more targets than cards", {{"TargetCount", 9}}, "TargetCount 9 is more than the 8 cards"},
          {"targets and distractors overflow",
           {{"DisturbanceCount", 7}},
           "TargetCount 2 + DisturbanceCount 7 is more than the 8 cards"},
          {"negative distractors", {{"DisturbanceCount", -1}}, "DisturbanceCount -1 is negative"},
          {"no bout", {{"TargetImageIndex", json::array()}}, "TargetImageIndex is empty"},
          {"empty pool with distractors",
           {{"DisturbanceImageIndex", json::array()}},
           "DisturbanceImageIndex is empty but DisturbanceCount is 3"},
          {"distractor equals a bout target",
           {{"DisturbanceImageIndex", {3, 2}}},
           "DisturbanceImageIndex holds 2, the target of bout 2"},
          {"target icon without picture", {{"TargetImageIndex", {1, 13}}}, "TargetImageIndex[1] 13 has no picture"},
          {"distractor icon without picture",
           {{"DisturbanceImageIndex", {0}}},
           "DisturbanceImageIndex[0] 0 has no picture"},
          {"style without pictures", {{"SkinStyleID", 0}}, "SkinStyleID 0 is outside 1..2"},
      });
}

TEST(FanPaiCheckTableTest, AllowsBlankOnlyBoardsAndFullBoards) {
  // These are the edges that must pass: 2 targets with 6 blanks, 2 + 6 = 8 cards without a blank,
  // and 8 targets alone. An empty distractor pool is fine as long as no distractor is asked for.
  for (const json& patch :
       {json{{"DisturbanceCount", 0}, {"DisturbanceImageIndex", json::array()}},
        json{{"TargetCount", 2}, {"DisturbanceCount", 6}}, json{{"TargetCount", 8}, {"DisturbanceCount", 0}}}) {
    json row = kGoodFanPaiRow;
    row.merge_patch(patch);
    const auto errors = FanPaiGame::Script::Model::CheckTable(json{{"main", {{"1", row}}}});
    EXPECT_TRUE(errors.empty()) << patch.dump() << "\n" << Join(errors);
  }
}

TEST(MazeCheckTableTest, CatchesEveryKindOfBadRow) {
  // A map id has to lie in 1..10 and also match the level's own key. The row sits under key 1, so
  // id 4 fails the second rule although a map 4 exists.
  ExpectEveryBadRowCaught(
      "LabyrinthGameConfig", false, json::parse(R"({"LevelID": 1, "SkinStyleID": 2})"),
      {
          {"text style", {{"SkinStyleID", "2"}}, "SkinStyleID must be a whole number"},
          {"style without pictures", {{"SkinStyleID", 3}}, "SkinStyleID 3 has no pictures"},
          {"missing style", {{"SkinStyleID", nullptr}}, "SkinStyleID 0 has no pictures"},
          {"map id beyond the shipped maps", {{"LevelID", 11}}, "LevelID 11 names no shipped level map (1..10)"},
          {"missing map id", {{"LevelID", nullptr}}, "LevelID 0 names no shipped level map"},
          {"another level's map", {{"LevelID", 4}}, "LevelID 4 names another map"},
      });
}

TEST(PuzzleCheckTableTest, CatchesEveryKindOfBadRow) {
  // Style 0 is valid in this table, so a row without a style passes and there is no case for it,
  // unlike in the tables whose styles start at 1.
  ExpectEveryBadRowCaught("PuzzleGameConfig", true, json::parse(R"({"LevelID": 1, "SkinStyleID": 1})"),
                          {
                              {"float style", {{"SkinStyleID", 1.0}}, "SkinStyleID must be a whole number"},
                              {"style without pictures", {{"SkinStyleID", -1}}, "SkinStyleID -1 has no pictures"},
                              {"style beyond the drawn five", {{"SkinStyleID", 5}}, "SkinStyleID 5 has no pictures (styles 0..4)"},
                              {"template id beyond the shipped ones",
                               {{"LevelID", 12}},
                               "LevelID 12 names no shipped level template (1..10)"},
                              {"another level's template", {{"LevelID", 2}}, "LevelID 2 names another template"},
                          });
}

// The row checks the game tables share, at their edges: each case gives the exact lines, or none.
TEST(RowCheckTest, BoundsAndLevelAssetsAtTheirEdges) {
  struct Case {
    const char* name;
    std::function<void(Core::RowErrors&)> check;
    std::vector<std::string> expected;
  };
  // The two asset rules are independent and can both report. With level 3, id 2 and two shipped
  // boards, the level itself has no board and the id also names another level's board, which gives
  // two lines. Id 0 names no board at all and gives just one. The expected lists are compared as a
  // whole, so an extra line fails too.
  const std::vector<Case> cases = {
      {"range: low edge is inside", [](Core::RowErrors& r) { r.Range("RowCount", 1, 1, 8); }, {}},
      {"range: high edge is inside", [](Core::RowErrors& r) { r.Range("RowCount", 8, 1, 8); }, {}},
      {"range: below", [](Core::RowErrors& r) { r.Range("RowCount", 0, 1, 8); }, {"T level 3: RowCount 0 is outside 1..8"}},
      {"range: above", [](Core::RowErrors& r) { r.Range("Id", 24, 0, 23); }, {"T level 3: Id 24 is outside 0..23"}},
      {"style: edges inside", [](Core::RowErrors& r) { Core::CheckSkinStyle(r, 0, 0, 4); Core::CheckSkinStyle(r, 4, 0, 4); }, {}},
      {"style: beyond", [](Core::RowErrors& r) { Core::CheckSkinStyle(r, 3, 1, 2); },
       {"T level 3: SkinStyleID 3 has no pictures (styles 1..2)"}},
      {"asset: own one", [](Core::RowErrors& r) { Core::CheckLevelAsset(r, 3, 3, "board", 3); }, {}},
      {"asset: another level's", [](Core::RowErrors& r) { Core::CheckLevelAsset(r, 3, 1, "board", 3); },
       {"T level 3: LevelID 1 names another board than the level's own (3), which is the one loaded"}},
      {"asset: none ships for the level", [](Core::RowErrors& r) { Core::CheckLevelAsset(r, 3, 2, "board", 2); },
       {"T level 3: no level board ships for this level (boards 1..2)",
        "T level 3: LevelID 2 names another board than the level's own (3), which is the one loaded"}},
      {"asset: id names none", [](Core::RowErrors& r) { Core::CheckLevelAsset(r, 3, 0, "board", 5); },
       {"T level 3: LevelID 0 names no shipped level board (1..5)"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // The row object writes into errors and puts the prefix before each line; errors therefore has
    // to outlive it.
    Core::RowErrors row("T level 3: ", errors);
    c.check(row);
    EXPECT_EQ(errors, c.expected) << c.name;
    EXPECT_TRUE(row.TypesOk()) << c.name;  // bounds never count as a type problem
  }
}

// The level key reaches a check that asks for it, with the typed row.
TEST(RowCheckTest, CheckRecordsPassesEachLevelKey) {
  struct Row {
    int32_t LevelID = 0;
    int32_t SkinStyleID = 0;
  };
  std::vector<std::pair<int32_t, int32_t>> seen;
  // The ids are ten times the keys, so a check that was handed the id in place of the level key
  // would be noticed. Level 9 has a text where a number belongs.
  const json table = {{"2", {{"LevelID", 20}}}, {"7", {{"LevelID", 70}}}, {"9", {{"LevelID", "x"}}}};
  const auto errors = Core::CheckRecords<Row>("T", table, Core::TableShape::RecordDictionary, Core::kLevelAndSkinFields,
                                              [&](int32_t level, const Row& d, Core::RowErrors&) {
                                                seen.emplace_back(level, d.LevelID);
                                              });
  const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 20}, {7, 70}};
  EXPECT_EQ(seen, expected);  // the mistyped row is reported, not judged
  ASSERT_EQ(errors.size(), 1u) << Join(errors);
  EXPECT_NE(errors[0].find("T level 9: LevelID"), std::string::npos) << errors[0];
}

TEST(LevelTableCheckTest, LevelsWithoutShippedMapsOrTemplates) {
  // Level 11 names its own id, so that rule is kept. What remains is that the shipped maps end at
  // 10.
  const json maze = {{"11", {{"LevelID", 11}, {"SkinStyleID", 1}}}};
  EXPECT_TRUE(AnyContains(Core::CheckConfigTable("LabyrinthGameConfig", maze),
                          "LabyrinthGameConfig level 11: no level map ships for this level"));
  // Level 10 is the last one with a template and must pass; level 11 must fail even though its id
  // names a template that exists.
  const json puzzle = {
      {"main", {{"10", {{"LevelID", 10}, {"SkinStyleID", 1}}}, {"11", {{"LevelID", 10}, {"SkinStyleID", 1}}}}}};
  const auto errors = Core::CheckConfigTable("PuzzleGameConfig", puzzle);
  EXPECT_TRUE(AnyContains(errors, "PuzzleGameConfig level 11: no level template ships")) << Join(errors);
  // The colon keeps this search to lines about level 10 itself.
  EXPECT_FALSE(AnyContains(errors, "level 10:")) << Join(errors);
}

// Shapes and keys, for every table checked here.
TEST(LevelTableCheckTest, WrongShapesAndKeysAreReported) {
  struct Table {
    const char* name;
    bool underMain;
    json goodRow;
  };
  const Table tables[] = {
      {"EmojiGameConfig", false, kGoodEmojiRow},
      {"FanPaiGameConfig", true, kGoodFanPaiRow},
      {"LabyrinthGameConfig", false, json::parse(R"({"LevelID": 1, "SkinStyleID": 1})")},
      {"PuzzleGameConfig", true, json::parse(R"({"LevelID": 1, "SkinStyleID": 1})")},
      {"GameMainConfig", false, RecordCase<Core::GameMainConfigData>::Sample()},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    const std::string name = t.name;
    const auto wrap = [&](const json& levels) { return t.underMain ? json{{"main", levels}} : levels; };

    EXPECT_TRUE(AnyContains(Core::CheckConfigTable(name, json::array()), name + ": the table must be a JSON object"));
    EXPECT_TRUE(AnyContains(Core::CheckConfigTable(name, wrap(json::object())), name + ": there are no"));
    // A table that belongs under "main" must not be accepted with its records at the root, nor
    // with a "main" that is a list.
    if (t.underMain) {
      EXPECT_TRUE(AnyContains(Core::CheckConfigTable(name, json{{"1", t.goodRow}}), "member \"main\""));
      EXPECT_TRUE(AnyContains(Core::CheckConfigTable(name, json{{"main", json::array()}}),
                              "member \"main\" must be an object"));
    }
    // Every bad key stands beside a good record 1, and exactly one line is expected. The good
    // record adds nothing, and the row under the bad key is not judged a second time. The last key
    // is too large for an int32, the others are not plain positive decimals.
    for (const char* key : {"0", "-1", "01", "abc", "1.5", "99999999999"}) {
      json levels = {{"1", t.goodRow}, {key, t.goodRow}};
      const auto errors = Core::CheckConfigTable(name, wrap(levels));
      // The search stops at "is not a" because the tables end the sentence differently, depending
      // on what their keys stand for.
      EXPECT_TRUE(AnyContains(errors, name + ": key \"" + key + "\" is not a")) << key << "\n" << Join(errors);
      EXPECT_EQ(errors.size(), 1u) << Join(errors);
    }
    const auto notObject = Core::CheckConfigTable(name, wrap(json{{"1", json::array({1, 2})}}));
    // Starting at the key number makes the text match both "level 1:" and "record 1:", as the
    // tables use different words.
    EXPECT_TRUE(AnyContains(notObject, "1: the record must be an object")) << Join(notObject);
  }
}

TEST(LevelTableCheckTest, EveryBadLevelIsReportedNotOnlyTheFirst) {
  json levels;
  // All four rows keep LevelID 1, which this table does not compare with the key. The only errors
  // are then the two made below, one in level 2 and one in level 4, and the count of 2 confirms
  // it.
  for (int i = 1; i <= 4; ++i) levels[std::to_string(i)] = kGoodEmojiRow;
  levels["2"]["ColumnCount"] = 0;
  levels["4"]["SkinStyleID"] = 7;
  const auto errors = Core::CheckConfigTable("EmojiGameConfig", levels);
  EXPECT_TRUE(AnyContains(errors, "EmojiGameConfig level 2: ColumnCount 0")) << Join(errors);
  EXPECT_TRUE(AnyContains(errors, "EmojiGameConfig level 4: SkinStyleID 7")) << Join(errors);
  EXPECT_EQ(errors.size(), 2u) << Join(errors);
}

TEST(GameMainConfigCheckTest, NegativeIntervalsAndWrongTypes) {
  EXPECT_TRUE(
      Core::CheckConfigTable("GameMainConfig", json{{"1", RecordCase<Core::GameMainConfigData>::Sample()}}).empty());
  const json negative = {{"1", {{"InterstitialMaxIntervalLevel", -1}}}};
  EXPECT_TRUE(AnyContains(Core::CheckConfigTable("GameMainConfig", negative),
                          "GameMainConfig record 1: InterstitialMaxIntervalLevel -1 is negative"));
  const json text = {{"1", {{"InterstitialMaxIntervalDuration", "60"}}}};
  EXPECT_TRUE(AnyContains(Core::CheckConfigTable("GameMainConfig", text),
                          "GameMainConfig record 1: InterstitialMaxIntervalDuration must be a whole number"));
}

TEST(ConfigCheckTest, UnknownTableNameIsAnError) {
  EXPECT_TRUE(AnyContains(Core::CheckConfigTable("NoSuchConfig", json::object()), "unknown configuration table"));
}

// ---------------------------------------------------------------- stage content

json Stage(int id, int taskCount, std::vector<std::string> games) {
  // The list of names becomes a JSON array. The arguments are not checked here, so broken stages
  // can be built with the same helper.
  return {{"StageID", id}, {"TaskCount", taskCount}, {"AllTrain", games}};
}

json GoodContent() {
  // Later tests count on this layout: ShiGuan is in stages 1, 2 and 3, Emoji in 2 and 3, Puzzle in
  // 3 and 4. TaskCount stays within the number of games of each stage, with 2 of 2 and 5 of 5 at
  // the upper edge. Moving a game changes the level numbers expected further down.
  return {{"1", Stage(1, 2, {"ShiGuan", "FanPai"})},
          {"2", Stage(2, 1, {"Emoji", "Labyrinth", "ShiGuan"})},
          {"3", Stage(3, 5, {"ShiGuan", "FanPai", "Emoji", "Puzzle", "Labyrinth"})},
          {"4", Stage(4, 1, {"Puzzle"})}};
}

TEST(StageContentCheckTest, GoodContentPasses) {
  const auto errors = Hall::Scripts::Model::CheckStageContent(GoodContent());
  EXPECT_TRUE(errors.empty()) << Join(errors);
  // The same content goes through the general entry point as well, which shows that the table name
  // leads to this check.
  EXPECT_TRUE(Core::CheckConfigTable("StageContentConfig", GoodContent()).empty());
}

TEST(StageContentCheckTest, CatchesEveryBrokenInvariant) {
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* expected;
  };
  // Missing members read as 0, so a stage without StageID or TaskCount gives the same kind of
  // error as one with a wrong number. For six games, stage 3 already lists all five, so the added
  // name is unknown as well; only the line about the number of games is looked for. Removing stage
  // 1 leaves 2 to 4, which shows that the numbers must start at 1 and not just follow each other.
  const std::vector<Case> cases = {
      {"gap in the stage numbers", [](json& c) { c.erase("3"); }, "stage 3 is missing"},
      {"stage numbers not from 1", [](json& c) { c.erase("1"); }, "stage 1 is missing"},
      {"only one stage",
       [](json& c) {
         c = json{{"1", Stage(1, 1, {"Emoji"})}};
       },
       "at least 2 are needed"},
      {"no stage at all", [](json& c) { c = json::object(); }, "there are no stage records"},
      {"StageID differs from key", [](json& c) { c["2"]["StageID"] = 5; }, "stage 2: StageID 5 differs from its key"},
      {"StageID missing", [](json& c) { c["2"].erase("StageID"); }, "stage 2: StageID 0 differs"},
      {"TaskCount zero", [](json& c) { c["1"]["TaskCount"] = 0; }, "stage 1: TaskCount 0 is less than 1"},
      {"TaskCount missing", [](json& c) { c["1"].erase("TaskCount"); }, "stage 1: TaskCount 0 is less than 1"},
      {"TaskCount above the games", [](json& c) { c["2"]["TaskCount"] = 4; },
       "stage 2: TaskCount 4 is more than the stage's 3 games"},
      {"unknown game", [](json& c) { c["1"]["AllTrain"][1] = "Tangram"; }, "stage 1: AllTrain names \"Tangram\""},
      {"game named twice", [](json& c) { c["2"]["AllTrain"][2] = "Emoji"; }, "stage 2: AllTrain names \"Emoji\" twice"},
      {"no games", [](json& c) { c["4"]["AllTrain"] = json::array(); }, "stage 4: AllTrain holds 0 games"},
      {"six games", [](json& c) { c["3"]["AllTrain"].push_back("Tangram"); },
       "stage 3: AllTrain holds 6 games, a stage holds 1 to 5"},
      {"AllTrain not a list", [](json& c) { c["4"]["AllTrain"] = "Puzzle"; }, "stage 4: AllTrain must be a list"},
      {"float TaskCount", [](json& c) { c["4"]["TaskCount"] = 1.0; }, "stage 4: TaskCount must be a whole number"},
      {"bad key", [](json& c) { c["04"] = Stage(4, 1, {"Puzzle"}); }, "key \"04\" is not a stage number"},
      {"stage not an object", [](json& c) { c["4"] = 4; }, "stage 4: the record must be an object"},
      {"root not an object", [](json& c) { c = json::array(); }, "the table must be a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // breakIt changes the content in place, so each case works on a fresh one.
    json content = GoodContent();
    c.breakIt(content);
    const auto errors = Hall::Scripts::Model::CheckStageContent(content);
    EXPECT_TRUE(AnyContains(errors, c.expected)) << Join(errors);
    // However broken the input is, each line has to say which table it is about, since the lines
    // of several tables can end up in one log.
    for (const auto& e : errors) EXPECT_EQ(e.rfind("StageContentConfig", 0), 0u) << e;
  }
}

TEST(StageContentCheckTest, FarKeyDoesNotFloodTheReport) {
  json content = GoodContent();
  // The stages from 5 to 1999999999 are all missing now. Reporting each would fill the memory and
  // the log, so the report must stop early, but it still has to hold at least two lines.
  content["2000000000"] = Stage(2000000000, 1, {"Emoji"});
  const auto errors = Hall::Scripts::Model::CheckStageContent(content);
  EXPECT_GE(errors.size(), 2u);
  EXPECT_LE(errors.size(), 25u);
}

// ---------------------------------------------------------------- level numbering and coverage

TEST(LevelCoverageTest, LevelsRunAlongTheStagesThatListTheGame) {
  // A game's level number is its count of stages so far that list it. ShiGuan is in stages 1, 2
  // and 3, so stage 3 plays its level 3.
  const auto levels = Core::LevelsOfGame(GoodContent(), "ShiGuan");
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].stageID, 1);
  EXPECT_EQ(levels[1].stageID, 2);
  EXPECT_EQ(levels[2].stageID, 3);
  EXPECT_EQ(levels[2].levelIndex, 3);
  // Stage 3 is the second stage that lists Emoji, and the teaser stage 4 still counts for Puzzle.
  const auto emoji = Core::LevelsOfGame(GoodContent(), "Emoji");
  // The sizes are asserted before an element is read, since indexing past the end of a vector is
  // undefined.
  ASSERT_EQ(emoji.size(), 2u);
  EXPECT_EQ(emoji[1].stageID, 3);
  EXPECT_EQ(emoji[1].levelIndex, 2);
  const auto puzzle = Core::LevelsOfGame(GoodContent(), "Puzzle");
  ASSERT_EQ(puzzle.size(), 2u);
  EXPECT_EQ(puzzle[1].stageID, 4);
}

TEST(LevelCoverageTest, LevelsFollowStageNumbersNotKeyTextOrder) {
  json content;
  // Twelve stages are needed because one-digit keys sort alike as text and as numbers; the two
  // orders part from 10 on.
  for (int s = 1; s <= 12; ++s) content[std::to_string(s)] = Stage(s, 1, {"Emoji"});
  const auto levels = Core::LevelsOfGame(content, "Emoji");
  ASSERT_EQ(levels.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(levels[i].stageID, i + 1);  // "10" sorts before "2" as text; stage 2 must still be level 2
    EXPECT_EQ(levels[i].levelIndex, i + 1);
  }
}

TEST(LevelCoverageTest, ReportsEachMissingLevelWithItsStage) {
  // Puzzle appears in stages 3 and 4, so two levels are needed and this table has one. The message
  // must name both the missing level and the stage that would play it, because the two numbers
  // differ.
  const json puzzle = {{"main", {{"1", {{"LevelID", 1}, {"SkinStyleID", 1}}}}}};
  const auto errors = Core::CheckLevelCoverage(GoodContent(), "PuzzleGameConfig", puzzle);
  ASSERT_EQ(errors.size(), 1u) << Join(errors);
  EXPECT_EQ(errors[0], "PuzzleGameConfig has no record for level 2 (stage 4 plays Puzzle level 2)");

  // The records are empty objects and still pass: coverage looks at whether a level key exists,
  // not at what the record holds. The fields are the business of the table checks.
  const json fullPuzzle = {{"main", {{"1", json::object()}, {"2", json::object()}}}};
  EXPECT_TRUE(Core::CheckLevelCoverage(GoodContent(), "PuzzleGameConfig", fullPuzzle).empty());

  // The maze table has no "main": its level keys sit at the root.
  const json maze = {{"1", json::object()}, {"2", json::object()}};
  EXPECT_TRUE(Core::CheckLevelCoverage(GoodContent(), "LabyrinthGameConfig", maze).empty());
  // A table in the wrong shape counts as having no levels. The maze table is tried under "main"
  // and the ShiGuan table at the root, each against its correct form.
  EXPECT_FALSE(Core::CheckLevelCoverage(GoodContent(), "LabyrinthGameConfig", json{{"main", maze}}).empty());
  const json shiGuanAtRoot = {{"1", json::object()}, {"2", json::object()}, {"3", json::object()}};
  EXPECT_FALSE(Core::CheckLevelCoverage(GoodContent(), "ShiGuanGameConfig", shiGuanAtRoot).empty());
  EXPECT_TRUE(Core::CheckLevelCoverage(GoodContent(), "ShiGuanGameConfig", json{{"main", shiGuanAtRoot}}).empty());
}

TEST(LevelCoverageTest, BrokenContentOrNonGameTableIsReported) {
  json content = GoodContent();
  // Level numbers are counted along the stages, so with stage 2 gone they would be off for all
  // later stages. The broken content has to be reported first, together with the reason.
  content.erase("2");
  const auto errors = Core::CheckLevelCoverage(content, "EmojiGameConfig", json{{"1", json::object()}});
  EXPECT_TRUE(AnyContains(errors, "StageContentConfig is broken")) << Join(errors);
  EXPECT_TRUE(AnyContains(errors, "stage 2 is missing")) << Join(errors);
  // The main configuration belongs to no game, so asking for its coverage is an error and not an
  // empty, passing result.
  EXPECT_FALSE(Core::CheckLevelCoverage(GoodContent(), "GameMainConfig", json::object()).empty());
}

// ---------------------------------------------------------------- memory dealing

// The dealing of one bout as the memory game performs it, on picture ids (a loaded sprite is the same object
// for the same id). Returns nothing when it would read outside a list or keep drawing without end.
struct DealResult {
  int targets = 0, distractors = 0, blanks = 0;
};

// All cards start as targets. With distractors, n - t of them are then turned into pictures from
// the pool, and finally n - t - dc cards are cleared. For 6 cards, 2 targets and 2 distractors,
// four cards change and two of those are cleared, which leaves 2 targets, 2 distractors and 2
// blanks.
std::optional<DealResult> Deal(const FanPaiGame::Script::Model::LevelParamData& d, int bout, std::mt19937& rng) {
  const int n = d.RowCount * d.ColumnCount, t = d.TargetCount, dc = d.DisturbanceCount;
  if (n <= 0 || bout < 1 || bout > static_cast<int>(d.TargetImageIndex.size())) return std::nullopt;
  const int target = d.TargetImageIndex[bout - 1];
  // An empty optional stands for a blank card, so a blank cannot be confused with any picture id.
  std::vector<std::optional<int>> cards(n, target);
  const auto draw = [&](auto qualifies) -> int {
    // Cards are drawn at random until one qualifies. If none does, this would go on for ever, so
    // the tries are limited and -1 reports it. With 16 cards and a single fitting one, missing it
    // 100000 times in a row is practically impossible, so -1 means that no card qualifies.
    for (int tries = 0; tries < 100000; ++tries) {
      const int i = std::uniform_int_distribution<int>(0, n - 1)(rng);
      if (qualifies(cards[i])) return i;
    }
    return -1;
  };
  if (dc > 0) {
    for (int k = 0; k < n - t; ++k) {
      // Only cards that still show the target may be turned. If the pool contains the target, a
      // turned card looks unchanged and can be drawn again, so more than t targets remain.
      const int i = draw([&](const std::optional<int>& c) { return c == target; });
      // The pool is tested before an index is drawn: size() - 1 of an empty list would wrap round
      // to a huge number.
      if (i < 0 || d.DisturbanceImageIndex.empty()) return std::nullopt;
      cards[i] =
          d.DisturbanceImageIndex[std::uniform_int_distribution<size_t>(0, d.DisturbanceImageIndex.size() - 1)(rng)];
    }
  }
  for (int k = 0; k < n - t - dc; ++k) {
    // With distractors only those may be cleared, so that the t targets survive. Without them the
    // cards are all targets and any card not yet blank will do, which leaves t of them.
    const int i = draw([&](const std::optional<int>& c) { return dc > 0 ? c && *c != target : c.has_value(); });
    if (i < 0) return std::nullopt;
    cards[i].reset();
  }
  DealResult r;
  // The nested conditional picks one of the three counters and the increment applies to it, so the
  // counts add up to n.
  for (const auto& c : cards) (c ? (*c == target ? r.targets : r.distractors) : r.blanks)++;
  return r;
}

// True when bout 1 deals and shows exactly the level's counts: anything else hangs or cannot be won.
bool DealsExactly(const FanPaiGame::Script::Model::LevelParamData& d, std::mt19937& rng) {
  // The result is tested before it is read, as a deal that got stuck has no counts.
  const auto r = Deal(d, 1, rng);
  return r && r->targets == d.TargetCount && r->distractors == d.DisturbanceCount &&
         r->blanks == d.RowCount * d.ColumnCount - d.TargetCount - d.DisturbanceCount;
}

// Every accepted level can be dealt in every bout, giving exactly the counts the level asks for; and the rows
// the check refuses are mostly ones that would hang or deal the wrong counts.
TEST(FanPaiDealingTest, AcceptedLevelsAlwaysDealAndRefusedOnesWouldNot) {
  // The fixed seed makes a failure repeat on the next run with the same standard library.
  std::mt19937 rng(7);
  int accepted = 0, refusedUndealable = 0;
  for (int i = 0; i < 3000; ++i) {
    FanPaiGame::Script::Model::LevelParamData d;
    // Both bounds are inclusive, so pick(0, 3) can give an empty list as well as three entries.
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    d.LevelID = "x";
    d.SkinStyleID = 1;
    d.MemoryDuration = 3;
    // The grids have 1 to 16 cards while the counts run from -1 to 10, so rows below, at and above
    // the limits all occur. Target ids come from 1..6 and pool ids from 1..8, which makes a shared
    // id likely but not certain.
    d.RowCount = pick(1, 4);
    d.ColumnCount = pick(1, 4);
    d.TargetCount = pick(-1, 10);
    d.DisturbanceCount = pick(-1, 10);
    for (int b = pick(0, 3); b > 0; --b) d.TargetImageIndex.push_back(pick(1, 6));
    for (int p = pick(0, 3); p > 0; --p) d.DisturbanceImageIndex.push_back(pick(1, 8));
    // The row goes through to_json and the table check, the same way a row from a file would be
    // judged.
    const auto errors = FanPaiGame::Script::Model::CheckTable(json{{"main", {{"1", json(d)}}}});
    if (errors.empty()) {
      ++accepted;
      // Every bout has its own target, so each is dealt; a pool that suits bout 1 could still
      // clash with a later one.
      for (int bout = 1; bout <= static_cast<int>(d.TargetImageIndex.size()); ++bout) {
        const auto r = Deal(d, bout, rng);
        ASSERT_TRUE(r) << json(d).dump();
        EXPECT_EQ(r->targets, d.TargetCount) << json(d).dump();
        EXPECT_EQ(r->distractors, d.DisturbanceCount) << json(d).dump();
        EXPECT_EQ(r->blanks, d.RowCount * d.ColumnCount - d.TargetCount - d.DisturbanceCount);
      }
    } else if (!DealsExactly(d, rng)) {
      // A refused row that deals correctly is tolerated and not counted. Only bout 1 is tried
      // here, and a row may be refused because of a later bout.
      ++refusedUndealable;
    }
  }
  // The generator must exercise both sides, or the test proves nothing.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refusedUndealable, 100);
}

TEST(FanPaiDealingTest, EachDealingGuardMattersOnItsOwn) {
  // Six cards with 2 targets and 2 distractors leave 2 blanks, and the pool 2, 3 does not contain
  // the target 1. Each variant below changes this working level so that one guard decides.
  FanPaiGame::Script::Model::LevelParamData base;
  base.RowCount = 2;
  base.ColumnCount = 3;
  base.TargetCount = 2;
  base.DisturbanceCount = 2;
  base.TargetImageIndex = {1};
  base.DisturbanceImageIndex = {2, 3};
  std::mt19937 rng(3);
  ASSERT_TRUE(DealsExactly(base, rng));

  auto targetInPool = base;  // clearing spare cards waits for a non-target picture that never comes
  targetInPool.DisturbanceImageIndex = {1};
  EXPECT_FALSE(Deal(targetInPool, 1, rng));
  auto emptyPool = base;
  // Four cards should become distractors, but there is no picture to take, so the deal ends at the
  // first of them.
  emptyPool.DisturbanceImageIndex.clear();
  EXPECT_FALSE(Deal(emptyPool, 1, rng));
  auto negativeDistractors = base;  // clears target cards too: fewer targets than the bout needs
  // 6 - 2 + 1 = 5 cards are cleared, and since the distractor count is not positive these may be
  // targets. One target is left where the bout needs two.
  negativeDistractors.DisturbanceCount = -1;
  EXPECT_FALSE(DealsExactly(negativeDistractors, rng));
  auto veryNegativeDistractors = base;  // more cards to clear than there are pictures
  // 6 - 2 + 5 = 9 cards would have to be cleared, but there are six.
  veryNegativeDistractors.DisturbanceCount = -5;
  EXPECT_FALSE(Deal(veryNegativeDistractors, 1, rng));
  auto negativeTargets = base;
  negativeTargets.DisturbanceCount = 0;
  // Without distractors 6 + 1 = 7 cards would have to be cleared; after the sixth no picture is
  // left to draw.
  negativeTargets.TargetCount = -1;
  EXPECT_FALSE(Deal(negativeTargets, 1, rng));
  auto overfull = base;  // too few spare cards: more distractors asked than can be dealt
  // Only 6 - 2 = 4 cards can turn into distractors, and the clearing loop does not run because 6 -
  // 2 - 5 is negative. The deal finishes, but with 4 distractors in place of 5.
  overfull.DisturbanceCount = 5;
  EXPECT_FALSE(DealsExactly(overfull, rng));
  auto noBout = base;
  // Bout 1 lies past the end of an empty list, so no target id can be read for it.
  noBout.TargetImageIndex.clear();
  EXPECT_FALSE(Deal(noBout, 1, rng));
  for (const auto& bad :
       {targetInPool, emptyPool, negativeDistractors, veryNegativeDistractors, negativeTargets, overfull, noBout}) {
    // The style and the memorising time must be filled in, because their defaults of 0 are refused
    // by themselves. Without this the check would fail each row for a reason that has nothing to
    // do with dealing.
    auto row = bad;
    row.LevelID = "1";
    row.SkinStyleID = 1;
    row.MemoryDuration = 2;
    EXPECT_FALSE(FanPaiGame::Script::Model::CheckTable(json{{"main", {{"1", json(row)}}}}).empty()) << json(row).dump();
  }
}

}  // namespace
