// The find-the-emoji rules as plain functions: card size, picture paths, the tap verdict, the
// counters that decide a play, the random places of the targets and the reshuffle order. The board
// components and the level checker both use them, so the game and the checker cannot disagree.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/random.h"
#include "games/find_emoji/Model/LevelParamData.h"

namespace Emoji::Scripts::EmojiRules {

// The card area, in its own units: cells are sized from its width, and a grid fits when it is no
// taller than kBoardHeight. The scene draws the area at BoardScale so that it fills the screen
// below the target row: kBoardSpace reference pixels, which a fitting grid never overflows.
inline constexpr int kBoardWidth = 1240;
inline constexpr int kBoardHeight = 1560;
inline constexpr float kBoardSpaceWidth = 1040, kBoardSpaceHeight = 1330;
// Small grids are drawn a little larger, never more than this.
inline constexpr float kMaxBoardScale = 1.05f;
// Mark pictures (tick and cross) are drawn for a 227-unit cell and scaled to the real one.
inline constexpr float kMarkSize = 227.f;

// Width and height of a card: 1240 / columns in integers, times 0.8 for four columns or fewer.
// 0 for a column count below 1 (such a row is refused by the table check).
float CellSize(int columnCount);

// "Sprite/Emoji/Emoji_Style{style}_{id}".
std::string SpritePath(int skinStyleID, int emojiID);

// Whether rows x columns cards of CellSize(columns) fit the card area.
bool GridFits(int rowCount, int columnCount);
// The scale the card area is drawn at for such a grid: as large as kBoardSpace allows, at most
// kMaxBoardScale (0 for a grid without cards).
float BoardScale(int rowCount, int columnCount);

// The emoji ids a row shows: the distractor first, then the first TargetImageCount targets
// (fewer when the list is short).
std::vector<int> PicturesOfRow(const Model::LevelParamData& row);

// What a tap on a card showing `cardImage` means. Targets are tried in order; the first match is
// a right answer. In the guided play a tap that does not match the first target is ignored, as
// is every tap while no target is listed.
enum class TapKind { Right, Wrong, Ignored };
struct TapVerdict {
  TapKind kind = TapKind::Ignored;
  int targetIndex = -1;  // the matched target for Right
  bool operator==(const TapVerdict&) const = default;
};
TapVerdict JudgeTap(int cardImage, std::span<const int> targetImages, bool isGuide);

// The counters of one play and the result they decide. A play ends once: after the win or the loss
// is decided, further answers change nothing, so a level is never both won and lost.
enum class Outcome { None, Win, Fail };
class Score {
 public:
  Score() = default;
  Score(int allowErrorCount, int targetImageCount)
      : residueErrorCount_(allowErrorCount), targetImageCount_(targetImageCount) {}

  // A target found: Win when it was the last one.
  Outcome AnswerRight();
  // A wrong card: Fail when the tolerated wrong taps are used up (the (n + 1)-th of n allowed).
  Outcome AnswerError();

  int residueErrorCount() const { return residueErrorCount_; }
  int finishedRightCount() const { return finishedRightCount_; }
  Outcome outcome() const { return outcome_; }
  bool Decided() const { return outcome_ != Outcome::None; }

 private:
  int residueErrorCount_ = 0;
  int finishedRightCount_ = 0;
  int targetImageCount_ = 0;
  Outcome outcome_ = Outcome::None;
};

// Card indexes 0 ... cardCount - 1 for the targets: targetCount different cards, uniformly at
// random through the game's one random source; the k-th pick shows target k. Logs "输入参数错误"
// when targetCount is not below cardCount and then gives at most every card.
std::vector<int> PickTargetCards(int cardCount, int targetCount);

// The reshuffle's in-place shuffle: for each i, j is drawn from 0 ... n - 2 and items i and j swap
// when they differ. The last item therefore never moves to a place by its own draw, and a single
// item stays where it is.
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    const int j = engine::Random::Range(0, n - 1);
    if (j != i) std::swap(list[i], list[j]);
  }
  return list;
}

}  // namespace Emoji::Scripts::EmojiRules
