// The find-the-emoji rules: card size, the tap verdict, the counters of a play, the target places
// and the reshuffle order.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "games/find_emoji/EmojiRules.h"

namespace {

namespace R = Emoji::Scripts::EmojiRules;

TEST(EmojiRules, CellSizeFollowsTheColumns) {
  struct Case {
    int columns;
    float cell;
  };
  // 1240 / 3 = 413 in integers, then 0.8 for four columns or fewer.
  const std::vector<Case> cases = {{1, 992.f}, {3, 330.4f}, {4, 248.f}, {5, 248.f},
                                   {6, 206.f}, {8, 155.f},  {0, 0.f},   {-2, 0.f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(R::CellSize(c.columns), c.cell) << c.columns << " columns";
}

TEST(EmojiRules, GridFitsTheCardArea) {
  struct Case {
    int rows, columns;
    bool fits;
  };
  const std::vector<Case> cases = {{3, 3, true},  {4, 3, true},   {5, 3, false}, {6, 5, true},  {7, 5, false},
                                   {10, 8, true}, {11, 8, false}, {0, 3, false}, {3, 0, false}, {1, 1, true}};
  for (const Case& c : cases) EXPECT_EQ(R::GridFits(c.rows, c.columns), c.fits) << c.rows << "x" << c.columns;
}

TEST(EmojiRules, TheBoardIsDrawnAsLargeAsTheScreenAllows) {
  // Every grid that fits stays inside the space under the target row.
  for (int cols = 1; cols <= 8; ++cols)
    for (int rows = 1; rows <= 10; ++rows) {
      if (!R::GridFits(rows, cols)) continue;
      const float s = R::BoardScale(rows, cols), cell = R::CellSize(cols);
      EXPECT_LE(cols * cell * s, R::kBoardSpaceWidth + 0.01f) << rows << "x" << cols;
      EXPECT_LE(rows * cell * s, R::kBoardSpaceHeight + 0.01f) << rows << "x" << cols;
      EXPECT_LE(s, R::kMaxBoardScale);
    }
  EXPECT_FLOAT_EQ(R::BoardScale(3, 3), 1040.f / 991.2f);        // small boards grow a little
  EXPECT_FLOAT_EQ(R::BoardScale(9, 8), 1040.f / 1240.f);        // wide ones fill the width
  EXPECT_FLOAT_EQ(R::BoardScale(4, 3), 1330.f / (4 * 330.4f));  // tall ones fill the height
  EXPECT_EQ(R::BoardScale(0, 3), 0.f);
}

TEST(EmojiRules, SpritePathAndPicturesOfARow) {
  EXPECT_EQ(R::SpritePath(2, 13), "Sprite/Emoji/Emoji_Style2_13");
  Emoji::Scripts::Model::LevelParamData row;
  row.DisturbanceImage = 7;
  row.TargetImageCount = 2;
  row.TargetImage = {11, 3, 9};  // the third id is never shown
  EXPECT_EQ(R::PicturesOfRow(row), (std::vector<int>{7, 11, 3}));
  row.TargetImage = {11};  // a short list gives what it has
  EXPECT_EQ(R::PicturesOfRow(row), (std::vector<int>{7, 11}));
}

TEST(EmojiRules, TapVerdict) {
  struct Case {
    const char* name;
    int card;
    std::vector<int> targets;
    bool guide;
    R::TapVerdict verdict;
  };
  const std::vector<Case> cases = {
      {"first target", 4, {4, 9}, false, {R::TapKind::Right, 0}},
      {"second target", 9, {4, 9}, false, {R::TapKind::Right, 1}},
      {"distractor", 1, {4, 9}, false, {R::TapKind::Wrong, -1}},
      {"guide: the first target", 4, {4}, true, {R::TapKind::Right, 0}},
      {"guide: a wrong card does nothing", 1, {4}, true, {R::TapKind::Ignored, -1}},
      // The guide only ever points at the first target; the rule stops at the first mismatch.
      {"guide: a later target is not tried", 9, {4, 9}, true, {R::TapKind::Ignored, -1}},
      {"no targets", 1, {}, false, {R::TapKind::Ignored, -1}},
      // A target equal to the distractor makes every card that target.
      {"target equal to the distractor", 1, {1}, false, {R::TapKind::Right, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(R::JudgeTap(c.card, c.targets, c.guide), c.verdict) << c.name;
}

TEST(EmojiRules, TheNextWrongTapAfterTheAllowedOnesLoses) {
  for (int allowed : {0, 1, 3}) {
    R::Score score(allowed, 2);
    for (int i = 0; i < allowed; ++i) EXPECT_EQ(score.AnswerError(), R::Outcome::None) << allowed;
    EXPECT_EQ(score.AnswerError(), R::Outcome::Fail) << allowed;
    EXPECT_EQ(score.residueErrorCount(), -1);
  }
}

TEST(EmojiRules, FindingEveryTargetWins) {
  R::Score score(1, 3);
  EXPECT_EQ(score.AnswerRight(), R::Outcome::None);
  EXPECT_EQ(score.AnswerError(), R::Outcome::None);
  EXPECT_EQ(score.AnswerRight(), R::Outcome::None);
  EXPECT_EQ(score.AnswerRight(), R::Outcome::Win);
  EXPECT_EQ(score.finishedRightCount(), 3);
}

TEST(EmojiRules, APlayIsDecidedOnce) {
  // Won, then a wrong tap in the moment before the end: it neither counts nor loses.
  R::Score won(0, 1);
  ASSERT_EQ(won.AnswerRight(), R::Outcome::Win);
  EXPECT_EQ(won.AnswerError(), R::Outcome::None);
  EXPECT_EQ(won.residueErrorCount(), 0);
  EXPECT_EQ(won.outcome(), R::Outcome::Win);
  // Lost, then the last target: no win on top of the loss.
  R::Score lost(0, 1);
  ASSERT_EQ(lost.AnswerError(), R::Outcome::Fail);
  EXPECT_EQ(lost.AnswerRight(), R::Outcome::None);
  EXPECT_EQ(lost.finishedRightCount(), 0);
  EXPECT_EQ(lost.outcome(), R::Outcome::Fail);
}

TEST(EmojiRules, TargetCardsAreDistinctAndReplayWithTheSeed) {
  engine::Random::Seed(5);
  const std::vector<int> first = R::PickTargetCards(72, 5);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 5u);
  for (int c : first) EXPECT_TRUE(c >= 0 && c < 72) << c;
  engine::Random::Seed(5);
  EXPECT_EQ(R::PickTargetCards(72, 5), first);
  // Over many deals every card gets a target some time.
  std::set<int> seen;
  for (int i = 0; i < 400; ++i)
    for (int c : R::PickTargetCards(9, 1)) seen.insert(c);
  EXPECT_EQ(seen.size(), 9u);
}

TEST(EmojiRules, AsManyTargetsAsCardsLogsAndGivesEveryCard) {
  engine::LogCapture log;
  std::vector<int> all = R::PickTargetCards(4, 4);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(log.Contains("输入参数错误"));
  // More targets than cards, or no cards at all, end at once with what there is.
  EXPECT_EQ(R::PickTargetCards(3, 5).size(), 3u);
  EXPECT_TRUE(R::PickTargetCards(0, 2).empty());
}

TEST(EmojiRules, ShuffleKeepsTheItemsAndReplaysWithTheSeed) {
  std::vector<int> one{7};
  EXPECT_EQ(R::Shuffle(one), (std::vector<int>{7}));
  // With two items j is always 0: the first draw keeps them, the second swaps.
  std::vector<int> two{1, 2};
  EXPECT_EQ(R::Shuffle(two), (std::vector<int>{2, 1}));
  std::vector<int> many(30);
  std::iota(many.begin(), many.end(), 0);
  engine::Random::Seed(11);
  std::vector<int> a = many;
  R::Shuffle(a);
  EXPECT_NE(a, many);
  EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), many.begin()));
  engine::Random::Seed(11);
  std::vector<int> b = many;
  EXPECT_EQ(R::Shuffle(b), a);
}

}  // namespace
