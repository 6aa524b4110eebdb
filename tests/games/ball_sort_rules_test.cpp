// The ball-sort move rules, the level record's JSON form and the level table checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "games/ball_sort/Model/LevelParamData.h"
#include "games/ball_sort/Solver.h"
#include "games/ball_sort/TubeRules.h"

namespace {

namespace TR = ShiGuanGame::Scripts::TubeRules;
namespace Model = ShiGuanGame::Scripts::Model;
using nlohmann::json;

// Builds a board from literals. Flags left out are filled in as open, so Board({{0, 1}, {}}) has
// closed = {false, false} and an expected board only spells out flags when some tube is capped.
TR::BoardState Board(std::vector<std::vector<int>> tubes, std::vector<bool> closed = {}) {
  // The size is read before the tubes are moved from on the next line. Swapping the two steps
  // would size the flags from a moved-from list.
  closed.resize(tubes.size(), false);
  return {std::move(tubes), std::move(closed)};
}

// ---- Lifting ----

TEST(BallSortRules, LiftNeedsAnOpenTubeWithBalls) {
  EXPECT_FALSE(TR::CanPopup(std::vector<int>{}, false));
  EXPECT_FALSE(TR::CanPopup(std::vector<int>{2, 2, 2, 2}, true));
  EXPECT_TRUE(TR::CanPopup(std::vector<int>{2}, false));
  // Four of one colour that were never capped can still be lifted from.
  EXPECT_TRUE(TR::CanPopup(std::vector<int>{2, 2, 2, 2}, false));
}

// ---- The drop decision ----

struct DropCase {
  // Shown by SCOPED_TRACE, so a failing row of the table can be told from the others.
  const char* name;
  std::vector<int> tube;  // the receiving tube, without the lifted ball
  bool closed;
  int ball;
  // True for a put-back: the ball was lifted from this very tube. Colour and seat count then no
  // longer matter.
  bool fromThisTube;
  bool refused;
};

// The rule under test: a drop into another tube needs it uncapped, with a free seat of its four,
// and either empty or topped by the same colour. A put-back into the ball's own tube is accepted
// in each case listed.
TEST(BallSortRules, DropDecision) {
  const std::vector<DropCase> cases = {
      {"empty tube takes any colour", {}, false, 5, false, false},
      {"same colour on top", {1, 5}, false, 5, false, false},
      {"three of the colour, one seat left", {5, 5, 5}, false, 5, false, false},
      {"other colour on top", {5, 1}, false, 5, false, true},
      {"full tube of the same colour", {5, 5, 5, 5}, false, 5, false, true},
      {"full tube topped by the colour", {1, 5, 5, 5}, false, 5, false, true},
      {"capped tube", {5, 5, 5, 5}, true, 5, false, true},
      {"own tube with another colour below", {5, 1}, false, 3, true, false},
      {"own tube, emptied by the lift", {}, false, 3, true, false},
      // The put-back is never refused, whatever the counts say.
      {"own tube counted full", {1, 2, 3, 4}, false, 3, true, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TR::IsImportRefused(c.tube, c.closed, c.ball, c.fromThisTube), c.refused);
    // The same decision from a ball count and a top colour instead of the list. For an empty tube
    // this passes 0 and -1, so the count has to settle the case before -1 is taken for a differing
    // colour.
    EXPECT_EQ(TR::IsImportRefused(static_cast<int>(c.tube.size()), TR::TopBallTypeId(c.tube), c.closed, c.ball,
                                  c.fromThisTube),
              c.refused);
  }
}

// The top is the last element of the list. Colour 0 is a real colour, as {3, 0} shows, so an empty
// tube needs a value outside the colour range.
TEST(BallSortRules, TopBallOfAnEmptyTubeIsMinusOne) {
  EXPECT_EQ(TR::TopBallTypeId(std::vector<int>{}), -1);
  EXPECT_EQ(TR::TopBallTypeId(std::vector<int>{3, 0}), 0);
}

// ---- Capping ----

TEST(BallSortRules, CapNeedsExactlyFourOfTheTopColour) {
  // Both conditions count: {4, 4, 4} is uniform but a ball short, while {4, 1, 4, 4} is full and
  // has the right top but an odd ball inside. Four balls of colour 0 must cap like any other
  // colour.
  const std::vector<std::pair<std::vector<int>, bool>> cases = {
      {{4, 4, 4, 4}, true},  {{0, 0, 0, 0}, true},  {{1, 4, 4, 4}, false},
      {{4, 4, 4}, false},    {{4, 1, 4, 4}, false}, {{}, false},
  };
  for (const auto& [tube, uniform] : cases) {
    SCOPED_TRACE(::testing::PrintToString(tube));
    EXPECT_EQ(TR::IsUniformAfterLanding(tube), uniform);
  }
}

// ---- Whole moves ----

struct MoveCase {
  const char* name;
  TR::BoardState before;
  int from;
  int to;
  bool accepted;
  TR::BoardState after;  // ignored when refused: the board must stay as it was
  // What ApplyMove must report through its out parameter: whether this move closed the receiving
  // tube. It is false for a refused move.
  bool capped;
};

// Each row goes through CanMove and ApplyMove, which must agree. When from equals to, the ball is
// lifted and lands where it was, which is how a tube that is dealt already sorted gets its cap.
TEST(BallSortRules, WholeMoves) {
  const std::vector<MoveCase> cases = {
      {"onto an empty tube", Board({{0, 1}, {}}), 0, 1, true, Board({{0}, {1}}), false},
      {"onto its own colour", Board({{0, 1}, {1}}), 0, 1, true, Board({{0}, {1, 1}}), false},
      {"onto another colour", Board({{0, 1}, {0}}), 0, 1, false, {}, false},
      {"into a full tube of its colour", Board({{1}, {0, 1, 1, 1}}), 0, 1, false, {}, false},
      {"from an empty tube", Board({{}, {}}), 0, 1, false, {}, false},
      {"from a capped tube", Board({{2, 2, 2, 2}, {}}, {true, false}), 0, 1, false, {}, false},
      {"into a capped tube", Board({{2}, {2, 2, 2, 2}}, {false, true}), 0, 1, false, {}, false},
      {"fourth ball caps the tube", Board({{3}, {3, 3, 3}}), 0, 1, true, Board({{}, {3, 3, 3, 3}}, {false, true}),
       true},
      {"four with an odd ball below stay open", Board({{0}, {1, 0, 0}}), 0, 1, true, Board({{}, {1, 0, 0, 0}}),
       false},
      {"put-back changes nothing", Board({{0, 1}, {}}), 0, 0, true, Board({{0, 1}, {}}), false},
      {"put-back caps a tube that started sorted", Board({{2, 2, 2, 2}, {}}), 0, 0, true,
       Board({{2, 2, 2, 2}, {}}, {true, false}), true},
      {"lifting out of a sorted tube", Board({{2, 2, 2, 2}, {}}), 0, 1, true, Board({{2, 2, 2}, {2}}), false},
      {"source out of range", Board({{0}}), 1, 0, false, {}, false},
      {"target out of range", Board({{0}}), 0, -1, false, {}, false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TR::CanMove(c.before, c.from, c.to), c.accepted);
    // ApplyMove changes the board in place, so each row works on a copy and `before` stays
    // available for the comparison after a refusal.
    TR::BoardState board = c.before;
    // Starts as the opposite of the expected value, so the check below passes only if ApplyMove
    // writes the flag itself, on refused moves too. Starting from false would hide a refusal that
    // leaves it unset.
    bool capped = !c.capped;
    EXPECT_EQ(TR::ApplyMove(board, c.from, c.to, &capped), c.accepted);
    EXPECT_EQ(capped, c.capped);
    EXPECT_EQ(board, c.accepted ? c.after : c.before);
  }
}

// Victory looks at the caps, not the colours. After tube 0 is put back and capped, tube 1 is still
// open and the board is not won; capping tube 1 completes it, and the empty third tube needs
// nothing.
TEST(BallSortRules, SortedStartIsNotWonUntilEachTubeIsCapped) {
  TR::BoardState board = Board({{0, 0, 0, 0}, {1, 1, 1, 1}, {}});
  EXPECT_FALSE(TR::IsVictory(board));
  ASSERT_TRUE(TR::ApplyMove(board, 0, 0));
  EXPECT_FALSE(TR::IsVictory(board));
  ASSERT_TRUE(TR::ApplyMove(board, 1, 1));
  EXPECT_TRUE(TR::IsVictory(board));
  EXPECT_TRUE(TR::IsWon(board));
}

// ---- Victory ----

TEST(BallSortRules, Victory) {
  struct Case {
    const char* name;
    TR::BoardState board;
    // True when no open tube holds a ball. With no tubes, or only empty ones, that holds
    // trivially.
    bool victory;
    // Stricter than `victory`: a board that has no balls does not count as won, which is why the
    // two answers differ in the last two rows.
    bool won;
  };
  const std::vector<Case> cases = {
      {"capped and empty tubes", Board({{1, 1, 1, 1}, {}, {0, 0, 0, 0}, {}}, {true, false, true, false}), true, true},
      {"one open tube with balls", Board({{1, 1, 1, 1}, {0, 0, 0}}, {true, false}), false, false},
      {"sorted but never capped", Board({{1, 1, 1, 1}}), false, false},
      // The check runs only when a cap drops in, so a board without balls is never won.
      {"every tube empty", Board({{}, {}}), true, false},
      {"no tubes at all", Board({}), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TR::IsVictory(c.board), c.victory);
    EXPECT_EQ(TR::IsWon(c.board), c.won);
  }
}

// ---- The level record ----

TEST(BallSortLevel, BoardTakesOnlyTheCountedLists) {
  // BoardFromLevel takes the first ShiGuanCount lists, in order, and keeps an empty list as an
  // empty tube. Here a count of 2 gives {1, 2} and {}, and the ball in ShiGuan2 is left out.
  Model::LevelParamData level;
  level.ShiGuanCount = 2;
  level.ShiGuan0 = {1, 2};
  level.ShiGuan1 = {};
  level.ShiGuan2 = {3};  // not read: beyond ShiGuanCount
  EXPECT_EQ(TR::BoardFromLevel(level), Board({{1, 2}, {}}));
  level.ShiGuanCount = 0;
  EXPECT_EQ(TR::BoardFromLevel(level), Board({}));
  // The record has ten lists, ShiGuan0 to ShiGuan9, so a count of 11 is held to 10 and a negative
  // one to 0. The board can thus be built even from a record that the table check would refuse.
  level.ShiGuanCount = 11;
  EXPECT_EQ(TR::BoardFromLevel(level).tubes.size(), 10u);
  level.ShiGuanCount = -3;
  EXPECT_EQ(TR::BoardFromLevel(level), Board({}));
}

TEST(BallSortLevel, ReadsFieldsByName) {
  // Key order is irrelevant, an unknown key such as "Comment" is passed over, and lists that are
  // not given stay empty.
  const json row = {{"ShiGuan3", {4, 4}}, {"SkinStyleID", 2}, {"ShiGuanCount", 4}, {"Comment", "ignored"}};
  const auto level = row.get<Model::LevelParamData>();
  EXPECT_EQ(level.LevelID, 0);  // missing: keeps its default
  EXPECT_EQ(level.SkinStyleID, 2);
  EXPECT_EQ(level.ShiGuanCount, 4);
  EXPECT_EQ(level.ShiGuan3, (std::vector<int32_t>{4, 4}));
  EXPECT_TRUE(level.ShiGuan0.empty());
  EXPECT_TRUE(level.ShiGuan9.empty());
}

TEST(BallSortLevel, WrongTypesDoNotRead) {
  // A record reads strictly: text is not turned into a number, 2.5 is not cut to 2, one wrong
  // element spoils its list, and the row itself must be an object.
  const std::vector<json> rows = {
      json{{"ShiGuanCount", "3"}},
      json{{"ShiGuanCount", 2.5}},
      json{{"ShiGuan0", 3}},
      json{{"ShiGuan0", {1, "a"}}},
      json::array({1, 2}),
  };
  for (const json& row : rows) {
    SCOPED_TRACE(row.dump());
    EXPECT_THROW(row.get<Model::LevelParamData>(), json::exception);
  }
}

TEST(BallSortLevel, WritesEveryFieldAndReadsBack) {
  Model::LevelParamData level;
  level.LevelID = 7;
  level.SkinStyleID = 2;
  level.ShiGuanCount = 10;
  level.ShiGuan0 = {1, 2, 3};
  level.ShiGuan9 = {0};
  const json j = level;
  // Lists that were left empty, here ShiGuan1 to ShiGuan8, are written as well, so the JSON form
  // has the same members whatever the level holds.
  for (const char* name : Model::kShiGuanFieldNames) EXPECT_TRUE(j.contains(name)) << name;
  EXPECT_EQ(j["ShiGuan9"], json::array({0}));
  const auto back = j.get<Model::LevelParamData>();
  EXPECT_EQ(back.LevelID, 7);
  EXPECT_EQ(back.SkinStyleID, 2);
  EXPECT_EQ(back.ShiGuanCount, 10);
  EXPECT_EQ(back.ShiGuan0, level.ShiGuan0);
  EXPECT_EQ(back.ShiGuan9, level.ShiGuan9);
}

// ---- The table checker ----

json GoodRow() {
  // A row that passes with nothing to spare: colours 0 and 1 each appear 2 + 2 = 4 times over the
  // first two tubes, and the third is empty. Changing one field therefore gives a predictable
  // error. Keep these totals, since the messages expected below depend on them.
  return {{"LevelID", 3}, {"SkinStyleID", 1}, {"ShiGuanCount", 3},
          {"ShiGuan0", {0, 0, 1, 1}}, {"ShiGuan1", {1, 1, 0, 0}}, {"ShiGuan2", json::array()}};
}

// Puts the row under key "3". Messages name the level by this key and not by LevelID, as
// EveryBadRowIsReported shows with rows whose LevelID is 3 under other keys.
json TableWith(const json& row) { return {{"main", {{"3", row}}}}; }

TEST(BallSortTableCheck, GoodTableHasNoErrors) {
  // Both rows carry LevelID 3 under the keys "1" and "2" and still pass, so the check does not
  // require the field to match the key.
  json table = {{"main", {{"1", GoodRow()}, {"2", GoodRow()}}}};
  table["main"]["2"]["SkinStyleID"] = 2;
  EXPECT_EQ(Model::CheckTable(table), std::vector<std::string>{});
}

TEST(BallSortTableCheck, BadRowsNameLevelAndField) {
  struct Case {
    const char* field;
    json value;
    std::string expected;  // the exact message, or its beginning when `exact` is false
    bool exact;
    // More than 1 only where one edit breaks two rules: ShiGuan1 = {1, 1, 0, 0, 0} is too long and
    // also brings colour 0 to 2 + 3 = 5 balls. A colour out of range gives just its own error,
    // with no second one for its count.
    size_t errorCount = 1;
  };
  // In the last row 4294967297 is 2^32 + 1, which would become 1, a valid skin, if it were
  // narrowed to 32 bits. It has to be refused before any such conversion.
  const std::vector<Case> cases = {
      {"ShiGuanCount", 11, "ShiGuanGameConfig level 3: ShiGuanCount 11 is more than 10", true},
      {"ShiGuanCount", -1, "ShiGuanGameConfig level 3: ShiGuanCount -1 is negative", true},
      // The fifth ball is also a fifth ball of its colour.
      {"ShiGuan1", {1, 1, 0, 0, 0}, "ShiGuanGameConfig level 3: ShiGuan1 holds 5 balls, more than 4", true, 2},
      {"ShiGuan2", {-1}, "ShiGuanGameConfig level 3: ShiGuan2[0] colour -1 is negative", true},
      {"ShiGuan2", {12}, "ShiGuanGameConfig level 3: ShiGuan2[0] colour 12 is above the highest ball picture 11", true},
      {"SkinStyleID", 3, "ShiGuanGameConfig level 3: SkinStyleID 3 is not 1 or 2", true},
      {"SkinStyleID", 0, "ShiGuanGameConfig level 3: SkinStyleID 0 is not 1 or 2", true},
      {"ShiGuan1", {1, 1, 0}, "ShiGuanGameConfig level 3: colour 0 appears 3 times, not 4", true},
      {"ShiGuan2", {5}, "ShiGuanGameConfig level 3: colour 5 appears 1 times, not 4", true},
      {"ShiGuanCount", "3", "ShiGuanGameConfig level 3: ShiGuanCount", false},
      {"LevelID", 1.5, "ShiGuanGameConfig level 3: LevelID", false},
      {"ShiGuan0", "0,0,1,1", "ShiGuanGameConfig level 3: ShiGuan0", false},
      {"ShiGuan0", {0, true, 1, 1}, "ShiGuanGameConfig level 3: ShiGuan0[1]", false},
      {"SkinStyleID", 4294967297LL, "ShiGuanGameConfig level 3: SkinStyleID", false},
  };
  for (const Case& c : cases) {
    json row = GoodRow();
    row[c.field] = c.value;
    SCOPED_TRACE(row.dump());
    const std::vector<std::string> errors = Model::CheckTable(TableWith(row));
    // Stops here on a wrong count, because errors[0] is read below and an empty list has no such
    // element.
    ASSERT_EQ(errors.size(), c.errorCount) << ::testing::PrintToString(errors);
    if (c.exact)
      EXPECT_EQ(errors[0], c.expected);
    else
      EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0];
  }
}

// A missing field keeps its default of 0, which is not a valid skin, so leaving it out reads the
// same as writing 0.
TEST(BallSortTableCheck, MissingSkinIsReported) {
  json row = GoodRow();
  row.erase("SkinStyleID");
  EXPECT_EQ(Model::CheckTable(TableWith(row)),
            std::vector<std::string>{"ShiGuanGameConfig level 3: SkinStyleID 0 is not 1 or 2"});
}

TEST(BallSortTableCheck, ListsBeyondTheCountAreNotCounted) {
  json row = GoodRow();
  row["ShiGuan5"] = {7, 7};  // never built: ShiGuanCount is 3
  EXPECT_TRUE(Model::CheckTable(TableWith(row)).empty());
  // Exactly one error is expected: the length. The five balls of colour 7 add no colour error,
  // because lists past ShiGuanCount stay out of that total.
  row["ShiGuan5"] = {7, 7, 7, 7, 7};  // but still a list the record must be able to hold
  EXPECT_EQ(Model::CheckTable(TableWith(row)).size(), 1u);
}

TEST(BallSortTableCheck, TableShapeAndKeys) {
  struct Case {
    json table;
    std::string expectedStart;
  };
  // A key must be a positive whole number in its plain form, so "0", "-2", the zero-padded "01"
  // and "level1" are each refused. The other rows break the shape: no object at the top, no
  // "main", a "main" that is an array, or a row that is a bare number.
  const std::vector<Case> cases = {
      {json::array(), "ShiGuanGameConfig: "},
      {json{{"1", GoodRow()}}, "ShiGuanGameConfig: member \"main\""},
      {json{{"main", json::array()}}, "ShiGuanGameConfig: member \"main\""},
      {json{{"main", {{"0", GoodRow()}}}}, "ShiGuanGameConfig: key \"0\""},
      {json{{"main", {{"-2", GoodRow()}}}}, "ShiGuanGameConfig: key \"-2\""},
      {json{{"main", {{"01", GoodRow()}}}}, "ShiGuanGameConfig: key \"01\""},
      {json{{"main", {{"level1", GoodRow()}}}}, "ShiGuanGameConfig: key \"level1\""},
      {json{{"main", {{"3", 5}}}}, "ShiGuanGameConfig level 3: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.dump());
    const std::vector<std::string> errors = Model::CheckTable(c.table);
    // One fault gives one message; a table with the wrong shape does not go on to produce errors
    // about its rows.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind(c.expectedStart, 0), 0u) << errors[0];
  }
}

// The check does not stop at the first bad row. The messages are searched for and not taken by
// position, because JSON object keys are sorted as text, which puts "12" before "2".
TEST(BallSortTableCheck, EveryBadRowIsReported) {
  json table = {{"main", {{"1", GoodRow()}, {"2", GoodRow()}, {"12", GoodRow()}}}};
  table["main"]["2"]["ShiGuanCount"] = 12;
  table["main"]["12"]["SkinStyleID"] = 5;
  const std::vector<std::string> errors = Model::CheckTable(table);
  EXPECT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_NE(std::find(errors.begin(), errors.end(), "ShiGuanGameConfig level 2: ShiGuanCount 12 is more than 10"),
            errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(), "ShiGuanGameConfig level 12: SkinStyleID 5 is not 1 or 2"),
            errors.end());
}

}  // namespace

// ---- The proof a table from outside must pass ----

namespace {

// Reads the table from the source tree, so the tests follow its current content. If the file is
// missing, the parse throws and the test fails instead of running on an empty table.
json ShippedBallSortTable() {
  std::ifstream in(std::string(MINDLOFT_SOURCE_DIR) + "/assets/GameConfig/ShiGuanGameConfig.json");
  return json::parse(in);
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The guide lifts from the first tube and drops on the third, twice, and the second move is judged
// on the board the first one left. In the last row the first drop makes four balls, so the second
// has no seat.
TEST(BallSortGuideFit, TheGuidesTwoMovesMustBeLegalOneAfterTheOther) {
  const struct {
    std::vector<std::vector<int>> tubes;
    bool fits;
  } cases[] = {
      {{{7, 7, 9, 9}, {9, 7, 9, 7}, {}}, true},
      {{{0, 1, 1}, {0}, {1, 1}}, true},              // onto the same colour, twice
      {{{0, 0, 1, 1}, {1, 1, 0, 0}}, false},         // no tube 3
      {{{0, 1, 0, 1}, {1, 0, 1, 0}, {}}, false},     // the second ball is of another colour
      {{{1}, {1, 0, 0, 0}, {}}, false},              // one ball to lift
      {{{0, 0}, {}, {0, 0, 0}}, false},              // the second drop finds the tube full
  };
  for (const auto& c : cases) {
    TR::BoardState after;
    EXPECT_EQ(TR::FitsGuide(Board(c.tubes), &after), c.fits) << json(c.tubes).dump();
    // `after` is looked at only when the guide fits. Both balls must have arrived: {1, 1} in the
    // third tube becomes four balls, and an empty one becomes two.
    if (c.fits) { EXPECT_EQ(after.tubes[TR::kGuideToTube].size(), c.tubes[TR::kGuideToTube].size() + 2); }
  }
}

TEST(BallSortTableProof, TheShippedTableIsProvenWellWithinTheBudgetAndTime) {
  const json table = ShippedBallSortTable();
  // The clock starts after the table is loaded, so the limit covers the proof and not the disk.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Tools::ProveBallSortTable(table), std::vector<std::string>{});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#ifdef NDEBUG  // a figure of the optimised build
  EXPECT_LT(seconds, 0.25);
#else
  (void)seconds;
#endif
  // A fifth of the budget is enough: a copy like it is never refused for being slow to prove.
  EXPECT_EQ(Tools::ProveBallSortTable(table, Tools::kTableProofBudget / 5), std::vector<std::string>{});
}

// Each table here first passes CheckTable, asserted every time, so the refusal comes from the
// proof alone: the check looks at rows and totals, the proof at whether the level can be played.
TEST(BallSortTableProof, TablesThatPassTheirCheckButCannotBePlayedAreRefused) {
  const json shipped = ShippedBallSortTable();
  ASSERT_TRUE(Model::CheckTable(shipped).empty());

  json empty = shipped;  // no tubes at all: an empty board never wins
  // With a count of 0 no list is counted, so the colour totals cannot fail and the check has
  // nothing to report.
  for (auto& [key, row] : empty["main"].items()) row["ShiGuanCount"] = 0;
  ASSERT_TRUE(Model::CheckTable(empty).empty());
  const auto emptyProblems = Tools::ProveBallSortTable(empty);
  // One problem for each level, since none can be won, plus one for the guide of level 1.
  EXPECT_EQ(emptyProblems.size(), shipped["main"].size() + 1);  // and level 1 has no tubes for its guide
  EXPECT_TRUE(AnyContains(emptyProblems, "level 1 cannot be won"));

  json twoTubes = shipped;  // level 1 is winnable but its guide cannot run
  twoTubes["main"]["1"]["ShiGuanCount"] = 2;
  // Four balls of colour 7 split 3 + 1: moving the single ball over caps the tube and wins. The
  // guide still fails because there is no third tube, and that must be the only problem reported.
  twoTubes["main"]["1"]["ShiGuan0"] = {7, 7, 7};
  twoTubes["main"]["1"]["ShiGuan1"] = {7};
  ASSERT_TRUE(Model::CheckTable(twoTubes).empty());
  EXPECT_EQ(Tools::ProveBallSortTable(twoTubes),
            std::vector<std::string>{"ShiGuanGameConfig level 1 does not fit its guide (lift at tube 1 and drop on tube 3, twice)"});

  json stuck = shipped;  // three colours in three full tubes and no room: nothing can move
  // Each colour appears four times over the three tubes (colour 0: 2 + 1 + 1), so the check
  // passes. The tops are 0, 1 and 2 and no tube has a seat, so there is no first move.
  stuck["main"]["2"]["ShiGuanCount"] = 3;
  stuck["main"]["2"]["ShiGuan0"] = {0, 1, 2, 0};
  stuck["main"]["2"]["ShiGuan1"] = {1, 2, 0, 1};
  stuck["main"]["2"]["ShiGuan2"] = {2, 0, 1, 2};
  ASSERT_TRUE(Model::CheckTable(stuck).empty());
  EXPECT_EQ(Tools::ProveBallSortTable(stuck), std::vector<std::string>{"ShiGuanGameConfig level 2 cannot be won (unsolvable)"});

  // A proof that needs more than its budget proves nothing: the copy is refused, quickly.
  const auto tight = Tools::ProveBallSortTable(shipped, 50);
  // The budget counts boards, not time, so this outcome does not depend on the speed of the
  // machine.
  ASSERT_FALSE(tight.empty());
  EXPECT_TRUE(AnyContains(tight, "ran out of its budget of 50 boards"));
}

}  // namespace

// Stuck means that balls remain in play and no move is left. A put-back that caps counts as a
// move, so an open {2, 2, 2, 2} keeps the board alive, but the same tube already capped does not.
// Won boards and boards without tubes are not stuck.
TEST(BallSortRules, StuckBoards) {
  using ShiGuanGame::Scripts::TubeRules::BoardState;
  using ShiGuanGame::Scripts::TubeRules::IsStuck;
  struct Case {
    const char* name;
    BoardState board;
    bool stuck;
  } cases[] = {
      {"full tubes, tops all differ", {{{0, 1, 0, 1}, {1, 0, 1, 0}}, {false, false}}, true},
      {"a free seat under a matching top", {{{0, 1, 0, 1}, {1, 0, 1}}, {false, false}}, false},
      {"an empty tube", {{{0, 1, 0, 1}, {}}, {false, false}}, false},
      {"only a put-back that caps", {{{2, 2, 2, 2}, {0, 1, 0, 1}}, {false, false}}, false},
      {"capped tubes and full tubes that differ", {{{2, 2, 2, 2}, {0, 1, 0, 1}, {1, 0, 1, 0}}, {true, false, false}}, true},
      {"won", {{{2, 2, 2, 2}, {}}, {true, false}}, false},
      {"no tubes", {{}, {}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsStuck(c.board), c.stuck);
  }
}

// ---- Taps on a board in play ----

TEST(BallSortRules, TapsLiftDropAndRefuseOnTheBoardValue) {
  using R = TR::TapResult;
  struct Step {
    int tube;
    R result;
    // Left out in most steps; set only where the drop closes the tube.
    bool capped = false;
  };
  struct Case {
    const char* name;
    TR::BoardState start;
    std::vector<Step> taps;
    TR::BoardState end;
    // The tube the held ball came from, or kNoTube when nothing is held. The ball stays listed in
    // that tube while held, so after a lift and a refused drop {{5}, {7}} is unchanged and held is
    // 0.
    int held;
  } cases[] = {
      {"lift then drop on an empty tube", Board({{1, 2}, {}}), {{0, R::Lifted}, {1, R::Dropped}},
       Board({{1}, {2}}), TR::kNoTube},
      {"a refused drop keeps the ball held in its own tube", Board({{5}, {7}}),
       {{0, R::Lifted}, {1, R::Refused}}, Board({{5}, {7}}), 0},
      {"refused, then put back", Board({{5}, {7}}), {{0, R::Lifted}, {1, R::Refused}, {0, R::Dropped}},
       Board({{5}, {7}}), TR::kNoTube},
      {"nothing to lift from an empty or capped tube, nor off the board",
       Board({{}, {3, 3, 3, 3}, {2}}, {false, true, false}), {{0, R::Nothing}, {1, R::Nothing}, {7, R::Nothing}},
       Board({{}, {3, 3, 3, 3}, {2}}, {false, true, false}), TR::kNoTube},
      {"a drop off the board is nothing and the ball stays held", Board({{2}, {}}),
       {{0, R::Lifted}, {-1, R::Nothing}}, Board({{2}, {}}), 0},
      {"the put-back caps a sorted start", Board({{4, 4, 4, 4}}), {{0, R::Lifted}, {0, R::Dropped, true}},
       Board({{4, 4, 4, 4}}, {true}), TR::kNoTube},
      {"a landing caps four of the colour", Board({{1, 1, 1}, {1}}), {{1, R::Lifted}, {0, R::Dropped, true}},
       Board({{1, 1, 1, 1}, {}}, {true, false}), TR::kNoTube},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One play state runs through all taps of a case, since what a tap means depends on whether an
    // earlier one left a ball held.
    TR::PlayState play{c.start, TR::kNoTube};
    for (const Step& s : c.taps) {
      // Taken before the tap, because a successful drop clears `held` and the source tube could no
      // longer be compared with out.from.
      const int heldBefore = play.held;
      const TR::TapOutcome out = TR::Tap(play, s.tube);
      EXPECT_EQ(out.result, s.result) << "tap on " << s.tube;
      EXPECT_EQ(out.capped, s.capped) << "tap on " << s.tube;
      if (s.result == R::Dropped || s.result == R::Refused) { EXPECT_EQ(out.from, heldBefore); }
    }
    EXPECT_EQ(play.board, c.end);
    EXPECT_EQ(play.held, c.held);
  }
}

// Guards against the two ways of playing drifting apart. The board mixes open, empty, capped,
// sorted but uncapped, and full mixed tubes, and its 6 x 6 pairs include every put-back.
TEST(BallSortRules, EveryWholeMoveIsTheSameAsItsTwoTaps) {
  // Tapping `from` then `to` decides exactly what ApplyMove does, on every pair of a mixed board.
  const TR::BoardState start = Board({{1, 2, 2}, {2}, {}, {3, 3, 3, 3}, {1, 1, 1, 1}, {2, 1, 3, 2}},
                                     {false, false, false, true, false, false});
  const int n = static_cast<int>(start.tubes.size());
  for (int from = 0; from < n; ++from)
    for (int to = 0; to < n; ++to) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      TR::BoardState moved = start;
      bool capped = false;
      const bool legal = TR::ApplyMove(moved, from, to, &capped);
      TR::PlayState play{start, TR::kNoTube};
      TR::Tap(play, from);
      const TR::TapOutcome out = TR::Tap(play, to);
      // Holds for illegal pairs too: a refused ball is still listed in its tube, and so is one
      // that the second tap has just lifted.
      EXPECT_EQ(play.board, moved);
      if (legal) {
        EXPECT_EQ(out.result, TR::TapResult::Dropped);
        EXPECT_EQ(out.capped, capped);
        EXPECT_EQ(play.held, TR::kNoTube);
      } else {
        // Not always Refused: if `from` is empty or capped, the first tap does nothing and the
        // second acts as a lift. From tube 2 to tube 0 it ends as Lifted, with the board
        // unchanged.
        EXPECT_NE(out.result, TR::TapResult::Dropped);
      }
    }
}
