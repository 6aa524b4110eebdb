// The move rules of the ball-sort game as plain functions: the tube components and the solver both
// decide lifts, drops, caps and victory here, so the two can never disagree.
#pragma once

#include <span>
#include <vector>

#include "games/ball_sort/Model/LevelParamData.h"

namespace ShiGuanGame::Scripts::TubeRules {

// Balls a tube holds (its seats, as many as a level row may list); also the number of balls of
// one colour that caps a tube.
inline constexpr int kTubeCapacity = Model::kMaxBallsPerShiGuan;
// `TopBallTypeId` of an empty tube.
inline constexpr int kNoBall = -1;

// A board as the rules see it: colour ids per tube, bottom ball first, and the capped tubes.
struct BoardState {
  std::vector<std::vector<int>> tubes;
  std::vector<bool> closed;  // same length as `tubes`

  bool operator==(const BoardState&) const = default;
};

// Colour of the top ball, or kNoBall for an empty tube.
int TopBallTypeId(std::span<const int> tube);

// Whether a tap on the tube (with no ball lifted) lifts its top ball: never from an empty or capped tube.
bool CanPopup(std::span<const int> tube, bool closed);

// The drop decision, taken once the ball hovers over the tube's mouth. A drop is refused when the
// tube is capped or full or topped by another colour, unless the ball came from this very tube:
// a ball is always taken back by its own tube. `ballCount` and `topBallTypeId` describe the tube
// without the ball (it is not in any tube while lifted).
bool IsImportRefused(int ballCount, int topBallTypeId, bool closed, int ballTypeId, bool fromThisTube);
bool IsImportRefused(std::span<const int> tube, bool closed, int ballTypeId, bool fromThisTube);

// The completion check, run on a tube after a ball has landed in it: exactly kTubeCapacity of its
// balls match the top colour. Four matching balls that never saw a landing do not cap the tube.
bool IsUniformAfterLanding(std::span<const int> tube);

// The victory condition: every tube is capped or holds no ball. The game only evaluates it when a
// cap has finished dropping in, so a board that never had a ball is never won (see IsWon).
bool IsVictory(const BoardState& board);
// Victory as the game can reach it: IsVictory and at least one capped tube.
bool IsWon(const BoardState& board);

// The board at level start: tubes 0 ... ShiGuanCount - 1 with the table's lists, none capped.
// A count outside 0 ... 10 builds only the tubes that exist.
BoardState BoardFromLevel(const Model::LevelParamData& level);

// A whole move: lift the top ball of `from`, drop it on `to`. `from == to` is the put-back, which
// is always accepted (and caps a tube that holds four of one colour). Out-of-range indexes are illegal.
bool CanMove(const BoardState& board, int from, int to);

// The first level's guide: lift at tube kGuideFromTube and drop on kGuideToTube, kGuideMoves times.
inline constexpr int kGuideFromTube = 0;
inline constexpr int kGuideToTube = 2;
inline constexpr int kGuideMoves = 2;
// Whether the guide's moves can be played on `board` one after the other; when `after` is given it
// receives the board the guide leaves.
bool FitsGuide(const BoardState& board, BoardState* after = nullptr);

// Applies a whole move if it is legal; returns false and leaves the board unchanged otherwise.
// `capped`, when given, tells whether the landing capped the receiving tube.
bool ApplyMove(BoardState& board, int from, int to, bool* capped = nullptr);

// A board in play: the board and the tube whose top ball the player holds up (kNoTube: none).
// The held ball still counts in its tube here: only a decided drop moves it, so the board is always
// one the solver can search from, and the victory test sees every ball.
inline constexpr int kNoTube = -1;
struct PlayState {
  BoardState board;
  int held = kNoTube;

  bool operator==(const PlayState&) const = default;
};

// What one tap on a tube decided.
enum class TapResult {
  Nothing,  // nothing held, and the tube is empty, capped or not on the board
  Lifted,   // the tube's top ball is now held
  Dropped,  // the held ball moved onto the tube (onto its own tube: the put-back)
  Refused,  // the tube does not take the held ball, which stays held
};
struct TapOutcome {
  TapResult result = TapResult::Nothing;
  int from = kNoTube;   // the tube the ball was held from (Dropped, Refused)
  bool capped = false;  // Dropped: the landing caps the receiving tube
};

// Lifts the top ball of `tube` when nothing is held; a tube that cannot give one leaves `play` as it was.
TapOutcome Lift(PlayState& play, int tube);
// Drops the held ball on `tube`: a whole move from the held tube (ApplyMove), decided at once.
TapOutcome Drop(PlayState& play, int tube);
// A tap as the board takes it: a drop while a ball is held, else a lift.
TapOutcome Tap(PlayState& play, int tube);

// A board the player can no longer change: it holds balls, is not won, and no move changes it (the
// only legal moves are put-backs that cap nothing). Only a restart or a new tube helps.
bool IsStuck(const BoardState& board);

}  // namespace ShiGuanGame::Scripts::TubeRules
