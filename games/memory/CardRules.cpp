/*
 * Turns a level record into a bout's list of pictures and measures whether its grid fits the
 * board. DealBout checks the bout number and hands the level's counts to Deal, while GridFits
 * builds on GridSize and GridScale. Nothing is kept between calls except the state of the shared
 * random source.
 */
#include "games/memory/CardRules.h"

#include <algorithm>
#include <utility>

#include "core/Util.h"

namespace FanPaiGame::Scripts::CardRules {

namespace {
enum class Role { Target, Distractor, Blank };
}

std::vector<int> Deal(int cardCount, int targetCount, int distractorCount, int target, const std::vector<int>& pool) {
  const int n = std::max(cardCount, 0);
  // Targets claim cards first and distractors share what is left: 6 cards with 4 targets and 5
  // distractors give 4 targets, 2 distractors and no blank.
  const int t = std::clamp(targetCount, 0, n);
  std::vector<int> usable;
  for (int p : pool)
    if (p != target) usable.push_back(p);
  // Without a usable picture the distractors become blanks, which also keeps the draw below from
  // indexing an empty list.
  const int d = usable.empty() ? 0 : std::clamp(distractorCount, 0, n - t);

  // Roles first (targets, distractors, blanks), then a Fisher-Yates shuffle of the positions.
  std::vector<Role> roles(static_cast<size_t>(n), Role::Blank);
  std::fill_n(roles.begin(), t, Role::Target);
  std::fill_n(roles.begin() + t, d, Role::Distractor);
  // This index and the picture draw below both need Random to leave out its upper bound; otherwise
  // the last value would run past the end.
  for (int i = n - 1; i > 0; --i) std::swap(roles[static_cast<size_t>(i)], roles[static_cast<size_t>(Core::Util::Random(0, i + 1))]);

  // Each distractor's picture is its own draw from the pool.
  std::vector<int> cards(roles.size(), kBlank);
  for (size_t i = 0; i < roles.size(); ++i) {
    if (roles[i] == Role::Target) cards[i] = target;
    else if (roles[i] == Role::Distractor) cards[i] = usable[static_cast<size_t>(Core::Util::Random(0, static_cast<int>(usable.size())))];
  }
  return cards;
}

std::vector<int> DealBout(const Model::LevelParamData& level, int boutNum) {
  if (boutNum < 1 || boutNum > BoutCount(level)) return {};
  const int rows = std::max(level.RowCount, 0), columns = std::max(level.ColumnCount, 0);
  return Deal(rows * columns, level.TargetCount, level.DisturbanceCount,
              level.TargetImageIndex[static_cast<size_t>(boutNum - 1)], level.DisturbanceImageIndex);
}

float GridScale(int columnCount) {
  if (columnCount <= 2) return 1.2f;
  if (columnCount <= 4) return 1.f;
  return 0.8f;
}

GridExtent GridSize(int rowCount, int columnCount) {
  const float s = GridScale(columnCount);
  // Gaps lie between cells only: 4 columns take 4 x 176 + 3 x 16 = 752, and 5 take 944, which the
  // 0.8 scale brings to 755.2.
  auto span = [](int count, float cell) { return count <= 0 ? 0.f : count * cell + (count - 1) * kCellSpacing; };
  return {span(columnCount, kCellWidth) * s, span(rowCount, kCellHeight) * s};
}

bool GridFits(int rowCount, int columnCount) {
  if (rowCount < 1 || columnCount < 1) return false;
  const GridExtent e = GridSize(rowCount, columnCount);
  // With 4 columns at scale 1, 5 rows are 1164 high and fit into 1180, while 6 rows need 1400 and
  // do not.
  return e.width <= kBoardWidth && e.height <= kBoardHeight;
}

}  // namespace FanPaiGame::Scripts::CardRules
