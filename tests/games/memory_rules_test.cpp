// The memory-card rules without a scene: the deal of a bout over many seeds, the grid scale and fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/Util.h"
#include "engine/random.h"
#include "games/memory/CardRules.h"

namespace CR = FanPaiGame::Scripts::CardRules;

namespace {

struct Tally {
  int targets = 0, distractors = 0, blanks = 0;
};
Tally Count(const std::vector<int>& deal, int target, const std::vector<int>& pool) {
  Tally t;
  for (int c : deal) {
    if (c == CR::kBlank) ++t.blanks;
    else if (c == target) ++t.targets;
    else if (std::find(pool.begin(), pool.end(), c) != pool.end()) ++t.distractors;
    else ADD_FAILURE() << "picture " << c << " is neither the target nor in the pool";
  }
  return t;
}

// The draw the game was designed with: every card starts on the target; random cards that still show
// it get a pool picture until only the targets are left; then random cards with another picture (any
// picture when there are no distractors) are cleared. Only finishes on sound data.
std::vector<int> ReferenceDraw(int n, int t, int d, int target, const std::vector<int>& pool) {
  std::vector<int> cards(static_cast<size_t>(n), target);
  auto randomCard = [n] { return static_cast<size_t>(Core::Util::Random(0, n)); };
  if (d > 0)
    for (int k = 0; k < n - t; ++k) {
      size_t i;
      do i = randomCard();
      while (cards[i] != target);
      cards[i] = pool[static_cast<size_t>(Core::Util::Random(0, static_cast<int>(pool.size())))];
    }
  for (int k = 0; k < n - t - d; ++k) {
    size_t i;
    if (d > 0) {
      do i = randomCard();
      while (cards[i] == CR::kBlank || cards[i] == target);
    } else {
      do i = randomCard();
      while (cards[i] == CR::kBlank);
    }
    cards[i] = CR::kBlank;
  }
  return cards;
}

}  // namespace

TEST(MemoryDeal, CountsAreExactOverManySeeds) {
  struct Case {
    const char* name;
    int n, t, d, target;
    std::vector<int> pool;
  } cases[] = {
      {"small grid with distractors", 4, 1, 2, 1, {2, 3}},
      {"no distractors: the rest blank", 9, 2, 0, 6, {1, 2}},
      {"no blanks left", 6, 2, 4, 4, {1, 3, 5}},
      {"one card, the target", 1, 1, 0, 7, {}},
      {"every card a target", 12, 12, 0, 2, {3}},
      {"big grid", 30, 6, 16, 12, {1, 2, 4, 5, 8, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint64_t seed = 1; seed <= 500; ++seed) {
      engine::Random::Seed(seed);
      auto deal = CR::Deal(c.n, c.t, c.d, c.target, c.pool);
      ASSERT_EQ(static_cast<int>(deal.size()), c.n);
      Tally got = Count(deal, c.target, c.pool);
      ASSERT_EQ(got.targets, c.t) << "seed " << seed;
      ASSERT_EQ(got.distractors, c.d) << "seed " << seed;
      ASSERT_EQ(got.blanks, c.n - c.t - c.d) << "seed " << seed;
    }
  }
}

// Counts the data cannot give are cut down instead of looping for ever.
TEST(MemoryDeal, UnsoundDataStillEnds) {
  struct Case {
    const char* name;
    int n, t, d, target;
    std::vector<int> pool;
    int targets, distractors;
  } cases[] = {
      {"more targets than cards", 4, 6, 1, 1, {2}, 4, 0},
      {"targets and distractors beyond the cards", 6, 4, 5, 1, {2, 3}, 4, 2},
      {"distractors asked from an empty pool", 6, 2, 3, 1, {}, 2, 0},
      {"a pool of only the target", 6, 2, 3, 5, {5, 5}, 2, 0},
      {"the target in the pool is never dealt as a distractor", 6, 1, 5, 5, {5, 2}, 1, 5},
      {"no cards", 0, 1, 1, 1, {2}, 0, 0},
      {"negative counts", 5, -1, -2, 1, {2}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint64_t seed = 1; seed <= 50; ++seed) {
      engine::Random::Seed(seed);
      auto deal = CR::Deal(c.n, c.t, c.d, c.target, c.pool);
      ASSERT_EQ(static_cast<int>(deal.size()), std::max(c.n, 0));
      Tally got = Count(deal, c.target, c.pool);
      EXPECT_EQ(got.targets, c.targets);
      EXPECT_EQ(got.distractors, c.distractors);
    }
  }
}

// Same shape of result as the random-card draw: where the targets sit, where the distractors sit and
// which pictures they show, measured over many seeds of both.
TEST(MemoryDeal, SameDistributionAsTheRandomCardDraw) {
  const int n = 6, t = 2, d = 2, target = 9;
  const std::vector<int> pool = {1, 2, 3};
  const int runs = 30000;
  auto measure = [&](auto deal) {
    std::map<std::pair<int, int>, int> cell;  // (position, picture) -> count
    std::map<std::set<int>, int> targetSets;
    for (int r = 0; r < runs; ++r) {
      engine::Random::Seed(1000 + static_cast<uint64_t>(r));
      auto cards = deal();
      std::set<int> at;
      for (int i = 0; i < n; ++i) {
        ++cell[{i, cards[static_cast<size_t>(i)]}];
        if (cards[static_cast<size_t>(i)] == target) at.insert(i);
      }
      ++targetSets[at];
    }
    return std::pair{cell, targetSets};
  };
  auto [ours, oursSets] = measure([&] { return CR::Deal(n, t, d, target, pool); });
  auto [theirs, theirsSets] = measure([&] { return ReferenceDraw(n, t, d, target, pool); });

  // Expected shares: a target 1/3 of the time, a blank 1/3, each pool picture 1/9.
  auto expected = [&](int picture) {
    if (picture == target) return double(t) / n;
    if (picture == CR::kBlank) return double(n - t - d) / n;
    return double(d) / n / pool.size();
  };
  for (const auto* m : {&ours, &theirs})
    for (auto& [key, count] : *m) {
      double p = expected(key.second), share = double(count) / runs;
      double sigma = std::sqrt(p * (1 - p) / runs);
      EXPECT_NEAR(share, p, 5 * sigma) << "position " << key.first << " picture " << key.second;
    }
  // The two target cards form each of the 15 pairs equally often, in both.
  for (const auto* sets : {&oursSets, &theirsSets}) {
    ASSERT_EQ(sets->size(), 15u);
    double chi2 = 0, e = runs / 15.0;
    for (auto& [s, count] : *sets) chi2 += (count - e) * (count - e) / e;
    EXPECT_LT(chi2, 41.3);  // 14 degrees of freedom, p = 0.0002
  }
}

TEST(MemoryDeal, ASeedReplaysTheSameDeal) {
  FanPaiGame::Script::Model::LevelParamData level;
  level.RowCount = 4;
  level.ColumnCount = 4;
  level.TargetCount = 3;
  level.TargetImageIndex = {5, 10};
  level.DisturbanceCount = 8;
  level.DisturbanceImageIndex = {1, 3, 6, 7, 11};
  engine::Random::Seed(42);
  auto a1 = CR::DealBout(level, 1), a2 = CR::DealBout(level, 2);
  engine::Random::Seed(42);
  EXPECT_EQ(CR::DealBout(level, 1), a1);
  EXPECT_EQ(CR::DealBout(level, 2), a2);
  EXPECT_EQ(std::count(a2.begin(), a2.end(), 10), 3);
  EXPECT_TRUE(CR::DealBout(level, 0).empty());
  EXPECT_TRUE(CR::DealBout(level, 3).empty());
}

TEST(MemoryGrid, ScaleByColumns) {
  const std::pair<int, float> cases[] = {{1, 1.2f}, {2, 1.2f}, {3, 1.f}, {4, 1.f}, {5, 0.8f}, {6, 0.8f}};
  for (auto [columns, scale] : cases) EXPECT_FLOAT_EQ(CR::GridScale(columns), scale) << columns << " columns";
}

TEST(MemoryGrid, FitsTheBoardAtItsScale) {
  struct Case {
    int rows, columns;
    bool fits;
  } cases[] = {{2, 2, true}, {4, 4, true}, {5, 4, true}, {6, 4, false}, {6, 5, true}, {7, 5, false}, {0, 3, false}};
  for (auto c : cases) EXPECT_EQ(CR::GridFits(c.rows, c.columns), c.fits) << c.rows << " x " << c.columns;
  // Six rows fit with five columns (scale 0.8) but not with four (scale 1).
  EXPECT_LT(CR::GridSize(6, 5).height, CR::GridSize(6, 4).height);
}
