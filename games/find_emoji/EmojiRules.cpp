/*
 * Works out card sizes, tap verdicts and the result of a play from plain numbers. CellSize is the
 * base of the geometry: GridFits and BoardScale both build on it, so a change there moves both.
 * JudgeTap keeps no state; the running counts live in Score, which is told of each right or wrong
 * answer.
 */
#include "games/find_emoji/EmojiRules.h"

#include <algorithm>
#include <numeric>

#include "core/Util.h"

namespace Emoji::Scripts::EmojiRules {

float CellSize(int columnCount) {
  if (columnCount < 1) return 0;
  // Three columns give 413, then 330.4 after the factor; five give 248 unchanged.
  const int cell = kBoardWidth / columnCount;
  return columnCount <= 4 ? static_cast<float>(cell) * 0.8f : static_cast<float>(cell);
}

std::string SpritePath(int skinStyleID, int emojiID) {
  return "Sprite/Emoji/Emoji_Style" + std::to_string(skinStyleID) + "_" + std::to_string(emojiID);
}

bool GridFits(int rowCount, int columnCount) {
  if (rowCount < 1 || columnCount < 1) return false;
  const double cell = CellSize(columnCount);
  // A small tolerance: 3 x 330.4 is 991.2 in floats.
  return columnCount * cell <= kBoardWidth + 0.01 && rowCount * cell <= kBoardHeight + 0.01;
}

float BoardScale(int rowCount, int columnCount) {
  if (rowCount < 1 || columnCount < 1) return 0;
  const float cell = CellSize(columnCount);
  // A 3 x 3 grid is 991.2 wide and high, so the width decides: 1040 / 991.2 is about 1.049, just
  // under the cap.
  return std::min({kMaxBoardScale, kBoardSpaceWidth / (columnCount * cell), kBoardSpaceHeight / (rowCount * cell)});
}

std::vector<int> PicturesOfRow(const Model::LevelParamData& row) {
  std::vector<int> out{row.DisturbanceImage};
  for (size_t i = 0; i < row.TargetImage.size() && static_cast<int>(i) < row.TargetImageCount; ++i)
    out.push_back(row.TargetImage[i]);
  return out;
}

TapVerdict JudgeTap(int cardImage, std::span<const int> targetImages, bool isGuide) {
  const int n = static_cast<int>(targetImages.size());
  for (int i = 0; i < n; ++i) {
    if (cardImage == targetImages[i]) return {TapKind::Right, i};
    // Leaving on the first mismatch means the guide compares target 0 only. With targets {4, 9},
    // card 9 is Right with index 1 in normal play but Ignored in the guide.
    if (isGuide) return {TapKind::Ignored, -1};
    if (i == n - 1) return {TapKind::Wrong, -1};
  }
  return {TapKind::Ignored, -1};
}

Outcome Score::AnswerRight() {
  // Win is returned once only; later calls give None, so a caller acting on the return value
  // cannot end the play twice.
  if (Decided()) return Outcome::None;
  ++finishedRightCount_;
  if (finishedRightCount_ == targetImageCount_) outcome_ = Outcome::Win;
  return outcome_;
}

Outcome Score::AnswerError() {
  if (Decided()) return Outcome::None;
  --residueErrorCount_;
  // With 2 allowed errors the counter runs 1, 0, -1, and the third wrong tap fails.
  if (residueErrorCount_ < 0) outcome_ = Outcome::Fail;
  return outcome_;
}

std::vector<int> PickTargetCards(int cardCount, int targetCount) {
  std::vector<int> cards(static_cast<size_t>(cardCount > 0 ? cardCount : 0));
  std::iota(cards.begin(), cards.end(), 0);
  if (cards.empty()) {
    if (targetCount > 0) engine::Log::Error("输入参数错误");
    return {};
  }
  return Core::Util::RandomGet(cards, targetCount);
}

}  // namespace Emoji::Scripts::EmojiRules
