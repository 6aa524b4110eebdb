// The ball-sort solver on hand-made boards, and the proof of every shipped ball-sort level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "games/ball_sort/Model/LevelParamData.h"
#include "games/ball_sort/TubeRules.h"
#include "games/ball_sort/Solver.h"
#include "tools/ball_sort_solver/level_analysis.h"

namespace {

namespace TR = ShiGuanGame::Scripts::TubeRules;
namespace Model = ShiGuanGame::Scripts::Model;
using Tools::BallSortResult;
using Tools::BallSortSearch;
using Tools::BallSortStatus;
using Tools::SolveBallSort;

TR::BoardState Board(std::vector<std::vector<int>> tubes) {
  std::vector<bool> closed(tubes.size(), false);
  return {std::move(tubes), std::move(closed)};
}

// Plays the move list through the rules; every move must be accepted and the last must win.
void ExpectMovesWin(TR::BoardState board, const std::vector<std::pair<int, int>>& moves) {
  for (size_t i = 0; i < moves.size(); ++i) {
    ASSERT_FALSE(TR::IsWon(board)) << "won before move " << i;
    ASSERT_TRUE(TR::ApplyMove(board, moves[i].first, moves[i].second))
        << "move " << i << " (" << moves[i].first << " > " << moves[i].second << ") refused";
  }
  EXPECT_TRUE(TR::IsWon(board));
}

// ---- Hand-made boards ----

struct KnownCase {
  const char* name;
  TR::BoardState board;
  int minMoves;  // -1: unsolvable
};

TEST(BallSortSolver, KnownBoards) {
  const std::vector<KnownCase> cases = {
      {"one landing caps the last tube", Board({{0, 0, 0}, {0}}), 1},
      // Sorted at start is not capped: each tube needs its put-back.
      {"sorted start", Board({{0, 0, 0, 0}, {1, 1, 1, 1}, {}}), 2},
      // Both tubes must shed their two top balls, and one bottom pair must move once more.
      {"two swapped halves", Board({{0, 0, 1, 1}, {1, 1, 0, 0}, {}}), 6},
      {"full board, no free seat", Board({{0, 1, 0, 1}, {1, 0, 1, 0}}), -1},
      // Moves exist, but every line of play jams.
      {"dead end with an empty tube", Board({{1, 0, 0, 1}, {1, 0, 0, 1}, {}}), -1},
      {"three balls of a colour", Board({{0, 0, 0}, {}}), -1},
      // Seven colours where some boards are first met on a longer path than their shortest one;
      // the minimum was also found by an independent breadth-first search.
      {"seven colours, nine tubes (a)",
       Board({{4, 2, 3}, {2, 0, 6, 1}, {3, 4, 5}, {6, 0, 5, 1}, {1, 3, 4}, {2, 6, 4}, {6, 5, 2}, {1, 0, 5}, {3, 0}}),
       28},
      {"seven colours, nine tubes (b)",
       Board({{1, 0, 5, 3}, {0, 4, 2}, {1, 3, 5, 2}, {0, 3, 1, 5}, {2, 6, 4, 6}, {4, 0}, {1, 2}, {6, 3, 4, 6}, {5}}),
       28},
      {"no balls: no cap ever drops", Board({{}, {}}), -1},
      {"no tubes", Board({}), -1},
  };
  for (const KnownCase& c : cases) {
    for (BallSortSearch search : {BallSortSearch::AStar, BallSortSearch::BreadthFirst}) {
      SCOPED_TRACE(std::string(c.name) + (search == BallSortSearch::AStar ? " (A*)" : " (breadth-first)"));
      const BallSortResult r = SolveBallSort(c.board, {search, 1000000});
      if (c.minMoves < 0) {
        EXPECT_EQ(r.status, BallSortStatus::Unsolvable);
        EXPECT_EQ(r.minMoves, -1);
        EXPECT_TRUE(r.moves.empty());
      } else {
        ASSERT_EQ(r.status, BallSortStatus::Solved);
        EXPECT_EQ(r.minMoves, c.minMoves);
        EXPECT_EQ(r.moves.size(), static_cast<size_t>(c.minMoves));
        ExpectMovesWin(c.board, r.moves);
      }
    }
  }
}

TEST(BallSortSolver, MovesUseTheBoardsOwnTubeOrder) {
  // Canonical sorting would put the empty tube first; the answer must still name tube 2 for it.
  const TR::BoardState board = Board({{1, 1, 1, 0}, {0, 0, 0, 1}, {}});
  const BallSortResult r = SolveBallSort(board);
  ASSERT_TRUE(r.Solved());
  EXPECT_EQ(r.minMoves, 3);
  ExpectMovesWin(board, r.moves);
}

TEST(BallSortSolver, StartsFromCappedTubes) {
  TR::BoardState board = Board({{2, 2, 2, 2}, {0, 0, 0}, {0}});
  board.closed[0] = true;
  const BallSortResult r = SolveBallSort(board);
  ASSERT_TRUE(r.Solved());
  EXPECT_EQ(r.moves, (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST(BallSortSolver, RefusesBoardsItCannotHold) {
  const std::vector<TR::BoardState> boards = {
      Board({{0, 0, 0, 0, 0}}),
      Board({{-1, -1, -1, -1}}),
      Board({{16, 16, 16, 16}}),
      Board(std::vector<std::vector<int>>(11)),
  };
  for (const TR::BoardState& b : boards) EXPECT_EQ(SolveBallSort(b).status, BallSortStatus::InvalidBoard);
  Model::LevelParamData level;
  level.ShiGuanCount = 11;
  EXPECT_EQ(SolveBallSort(level).status, BallSortStatus::InvalidBoard);
}

TEST(BallSortSolver, StateLimitIsNotAProofOfUnsolvability) {
  const TR::BoardState board = Board({{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}, {}});
  const BallSortResult r = SolveBallSort(board, {BallSortSearch::BreadthFirst, 5});
  EXPECT_EQ(r.status, BallSortStatus::LimitReached);
  EXPECT_LE(r.statesStored, 5u);
  EXPECT_TRUE(SolveBallSort(board).Solved());
}

// A* must agree with the plain breadth-first search on the length of the shortest solution, and
// on which boards have none, over many random small boards.
TEST(BallSortSolver, AStarMatchesBreadthFirst) {
  uint64_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((seed >> 33) % static_cast<uint64_t>(n));
  };
  int solved = 0, unsolvable = 0;
  for (int round = 0; round < 150; ++round) {
    const int colours = 2 + next(3);
    const int tubes = colours + 1 + next(2);
    // Every fourth board also holds a tube that starts sorted (and so is not yet capped).
    const bool sortedTube = next(4) == 0;
    const int dealt = sortedTube ? colours - 1 : colours;
    std::vector<int> balls;
    for (int c = 0; c < dealt; ++c) balls.insert(balls.end(), 4, c);
    for (size_t i = balls.size(); i > 1; --i) std::swap(balls[i - 1], balls[static_cast<size_t>(next(static_cast<int>(i)))]);
    const int open = sortedTube ? tubes - 1 : tubes;
    std::vector<int> heights(open, 4);
    for (int free = 4 * (open - dealt); free > 0;) {
      const int t = next(open);
      if (heights[t] > 0) --heights[t], --free;
    }
    std::vector<std::vector<int>> lists;
    size_t at = 0;
    for (int h : heights) {
      lists.emplace_back(balls.begin() + static_cast<std::ptrdiff_t>(at), balls.begin() + static_cast<std::ptrdiff_t>(at + h));
      at += h;
    }
    if (sortedTube) {
      const int where = next(static_cast<int>(lists.size()) + 1);
      lists.insert(lists.begin() + where, std::vector<int>(4, colours - 1));
    }
    const TR::BoardState board = Board(lists);
    SCOPED_TRACE(::testing::PrintToString(lists));
    const BallSortResult a = SolveBallSort(board, {BallSortSearch::AStar, 2000000});
    const BallSortResult b = SolveBallSort(board, {BallSortSearch::BreadthFirst, 2000000});
    ASSERT_NE(a.status, BallSortStatus::LimitReached);
    ASSERT_EQ(a.status, b.status);
    EXPECT_EQ(a.minMoves, b.minMoves);
    if (a.Solved()) {
      ++solved;
      ExpectMovesWin(board, a.moves);
      ExpectMovesWin(board, b.moves);
    } else {
      ++unsolvable;
    }
  }
  // The sample must exercise both answers to mean anything.
  EXPECT_GT(solved, 20);
  EXPECT_GT(unsolvable, 5);
}

// ---- The shipped table ----

nlohmann::json LoadShipped(const char* name) {
  const auto path = std::filesystem::path(MINDLOFT_SOURCE_DIR) / "assets" / "GameConfig" / name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing " + path.string());
  return nlohmann::json::parse(in);
}

std::vector<std::pair<int, Model::LevelParamData>> ShippedLevels(const nlohmann::json& table) {
  std::vector<std::pair<int, Model::LevelParamData>> levels;
  for (const auto& [key, row] : table.at("main").items()) levels.emplace_back(std::stoi(key), row.get<Model::LevelParamData>());
  std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return levels;
}

TEST(BallSortShippedLevels, TablePassesItsCheck) {
  const auto errors = Model::CheckTable(LoadShipped("ShiGuanGameConfig.json"));
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST(BallSortShippedLevels, EveryLevelIsSolvableAndHarderThanTheLast) {
  const auto levels = ShippedLevels(LoadShipped("ShiGuanGameConfig.json"));
  ASSERT_FALSE(levels.empty());
  int previousMoves = 0;
  size_t previousColours = 0;
  for (const auto& [key, level] : levels) {
    SCOPED_TRACE("level " + std::to_string(key));
    EXPECT_EQ(level.LevelID, key);
    const BallSortResult r = SolveBallSort(level);
    ASSERT_EQ(r.status, BallSortStatus::Solved) << Tools::ToString(r.status);
    ExpectMovesWin(TR::BoardFromLevel(level), r.moves);
    std::set<int32_t> colours;
    for (int t = 0; t < level.ShiGuanCount; ++t) colours.insert(level.ShiGuanList(t)->begin(), level.ShiGuanList(t)->end());
    // The last levels use all ten tubes and may match the one before in length.
    if (key <= 10) EXPECT_GT(r.minMoves, previousMoves);
    else EXPECT_GE(r.minMoves, previousMoves);
    EXPECT_GE(colours.size(), previousColours);
    previousMoves = r.minMoves;
    previousColours = colours.size();
  }
}

// Hand-made boards whose lost positions are known.
TEST(BallSortLevelAnalysis, CountsLostBoardsAndLosingOpenings) {
  // Two tubes of two colours and one empty: every board can still be sorted.
  auto easy = Tools::AnalyseBallSortLevel(Board({{1, 1, 2, 2}, {2, 2, 1, 1}, {}, {}}));
  EXPECT_TRUE(easy.complete);
  EXPECT_EQ(easy.dead, 0u);
  EXPECT_EQ(easy.losingOpenings, 0);
  EXPECT_GT(easy.openings, 0);
  // No free seat at all: no move changes the board, and the board is lost.
  auto stuck = Tools::AnalyseBallSortLevel(Board({{1, 2, 1, 2}, {2, 1, 2, 1}}));
  EXPECT_EQ(stuck.reachable, 1u);
  EXPECT_EQ(stuck.dead, 1u);
  EXPECT_EQ(stuck.openings, 0);
  // A trap from an earlier table: nine colours in ten tubes, where most boards are already lost
  // and half of the first moves lose.
  auto trap = Tools::AnalyseBallSortLevel(Board({{9, 1, 3, 1}, {8, 7, 10}, {7, 1, 3, 7}, {11, 11, 11}, {5, 0, 10, 5},
                                                  {9, 0, 5}, {3, 9, 8}, {3, 1, 8, 11}, {7, 5, 0, 10}, {0, 9, 10, 8}}));
  EXPECT_TRUE(trap.complete);
  EXPECT_EQ(trap.reachable, 265u);
  EXPECT_NEAR(trap.DeadShare(), 0.709, 0.001);
  EXPECT_EQ(trap.openings, 4);
  EXPECT_EQ(trap.losingOpenings, 2);
  EXPECT_NE(Tools::FairnessProblem(13, trap), "");
  // A state limit is reported, not mistaken for a judgement.
  auto cut = Tools::AnalyseBallSortLevel(Board({{1, 1, 2, 2}, {2, 2, 1, 1}, {}, {}}), 3);
  EXPECT_FALSE(cut.complete);
  EXPECT_FALSE(Tools::FairnessProblem(2, cut).empty());
}

// Harder levels are longer, not traps: few boards that can no longer be won, and no first move
// that loses on the first ten levels.
TEST(BallSortShippedLevels, EveryLevelIsFair) {
  for (const auto& [key, level] : ShippedLevels(LoadShipped("ShiGuanGameConfig.json"))) {
    const auto a = Tools::AnalyseBallSortLevel(TR::BoardFromLevel(level));
    EXPECT_EQ(Tools::FairnessProblem(key, a), "") << "level " << key;
  }
}

TEST(BallSortShippedLevels, LevelOneFitsItsGuide) {
  const auto levels = ShippedLevels(LoadShipped("ShiGuanGameConfig.json"));
  ASSERT_FALSE(levels.empty());
  ASSERT_EQ(levels.front().first, 1);
  const Model::LevelParamData& level = levels.front().second;
  ASSERT_GE(level.ShiGuanCount, 3);
  const BallSortResult whole = SolveBallSort(level);
  ASSERT_TRUE(whole.Solved());

  // The guide has the player lift from tube 0 and drop on tube 2, twice.
  TR::BoardState board = TR::BoardFromLevel(level);
  ASSERT_TRUE(TR::CanPopup(board.tubes[0], board.closed[0]));
  ASSERT_TRUE(TR::ApplyMove(board, 0, 2));
  ASSERT_TRUE(TR::CanPopup(board.tubes[0], board.closed[0]));
  ASSERT_TRUE(TR::ApplyMove(board, 0, 2));
  const BallSortResult rest = SolveBallSort(board);
  ASSERT_TRUE(rest.Solved()) << "the guided moves leave a board that cannot be won";
  // Sensible: the guided moves start a shortest solution.
  EXPECT_EQ(rest.minMoves, whole.minMoves - 2);
}

}  // namespace
