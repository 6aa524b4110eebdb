// The ball-sort move rules: lifting, the drop decision, capping and victory.
#include "games/ball_sort/TubeRules.h"

#include <algorithm>

namespace ShiGuanGame::Scripts::TubeRules {

int TopBallTypeId(std::span<const int> tube) { return tube.empty() ? kNoBall : tube.back(); }

bool CanPopup(std::span<const int> tube, bool closed) { return !tube.empty() && !closed; }

bool IsImportRefused(int ballCount, int topBallTypeId, bool closed, int ballTypeId, bool fromThisTube) {
  // Tested first because the tube's remaining top ball may be another colour, which would
  // otherwise refuse the put-back.
  if (fromThisTube) return false;
  // ">=" rather than "==": a tube can never be pushed past its seats, even from a bad row.
  const bool full = ballCount >= kTubeCapacity;
  // An empty tube reports kNoBall, so it takes any colour.
  const bool otherColour = topBallTypeId != kNoBall && topBallTypeId != ballTypeId;
  return closed || full || otherColour;
}

bool IsImportRefused(std::span<const int> tube, bool closed, int ballTypeId, bool fromThisTube) {
  return IsImportRefused(static_cast<int>(tube.size()), TopBallTypeId(tube), closed, ballTypeId, fromThisTube);
}

// Counts the balls that match the top one. In a tube of at most four balls, only a full tube of
// one colour reaches kTubeCapacity: {3,3,3,3} counts 4 and passes, {1,3,3,3} counts 3 and does
// not.
bool IsUniformAfterLanding(std::span<const int> tube) {
  if (tube.empty()) return false;
  const int top = tube.back();
  return std::count(tube.begin(), tube.end(), top) == kTubeCapacity;
}

bool IsVictory(const BoardState& board) {
  for (size_t i = 0; i < board.tubes.size(); ++i) {
    // A missing flag reads as not capped, so a `closed` shorter than `tubes` is never read past
    // its end.
    const bool closed = i < board.closed.size() && board.closed[i];
    if (!closed && !board.tubes[i].empty()) return false;
  }
  return true;
}

bool IsWon(const BoardState& board) {
  return IsVictory(board) && std::find(board.closed.begin(), board.closed.end(), true) != board.closed.end();
}

BoardState BoardFromLevel(const Model::LevelParamData& level) {
  BoardState board;
  // The clamp keeps the index within the lists a level has, since the pointer from ShiGuanList is
  // dereferenced without a test.
  const int count = std::clamp<int>(level.ShiGuanCount, 0, Model::kMaxShiGuanCount);
  for (int i = 0; i < count; ++i) {
    const std::vector<int32_t>& list = *level.ShiGuanList(i);
    board.tubes.emplace_back(list.begin(), list.end());
  }
  board.closed.assign(board.tubes.size(), false);
  return board;
}

namespace {

bool IsClosed(const BoardState& board, int i) {
  return static_cast<size_t>(i) < board.closed.size() && board.closed[i];
}

bool InRange(const BoardState& board, int i) { return i >= 0 && static_cast<size_t>(i) < board.tubes.size(); }

}  // namespace

bool CanMove(const BoardState& board, int from, int to) {
  if (!InRange(board, from) || !InRange(board, to)) return false;
  const std::vector<int>& source = board.tubes[from];
  if (!CanPopup(source, IsClosed(board, from))) return false;
  const int ball = source.back();
  // Decided before the import test: the ball still counts in its tube here, so a full tube would
  // be refused as its own target.
  if (from == to) return true;
  return !IsImportRefused(board.tubes[to], IsClosed(board, to), ball, false);
}

bool ApplyMove(BoardState& board, int from, int to, bool* capped) {
  if (capped != nullptr) *capped = false;
  if (!CanMove(board, from, to)) return false;
  // Done only after the move is known to be legal, so a refused move leaves even the flags alone;
  // the write to `closed[to]` below needs the full length.
  if (board.closed.size() < board.tubes.size()) board.closed.resize(board.tubes.size(), false);
  const int ball = board.tubes[from].back();
  // Lifting before landing lets a put-back run through the same code: {2,2,2,2} drops to three
  // balls, gets its fourth back and is capped.
  board.tubes[from].pop_back();
  std::vector<int>& target = board.tubes[to];
  target.push_back(ball);
  if (IsUniformAfterLanding(target)) {
    board.closed[to] = true;
    if (capped != nullptr) *capped = true;
  }
  return true;
}

bool FitsGuide(const BoardState& board, BoardState* after) {
  // The moves are played on a copy, and `after` is written only once all of them succeeded.
  BoardState b = board;
  for (int i = 0; i < kGuideMoves; ++i)
    if (!ApplyMove(b, kGuideFromTube, kGuideToTube)) return false;
  if (after != nullptr) *after = std::move(b);
  return true;
}

TapOutcome Lift(PlayState& play, int tube) {
  TapOutcome out;
  if (play.held != kNoTube || !InRange(play.board, tube)) return out;
  if (!CanPopup(play.board.tubes[tube], IsClosed(play.board, tube))) return out;
  play.held = tube;
  out.result = TapResult::Lifted;
  out.from = tube;
  return out;
}

TapOutcome Drop(PlayState& play, int tube) {
  TapOutcome out;
  if (play.held == kNoTube || !InRange(play.board, tube)) return out;
  out.from = play.held;
  // On a refusal `held` keeps its value, so the next tap can try another tube.
  if (!ApplyMove(play.board, play.held, tube, &out.capped)) {
    out.result = TapResult::Refused;
    return out;
  }
  play.held = kNoTube;
  out.result = TapResult::Dropped;
  return out;
}

TapOutcome Tap(PlayState& play, int tube) { return play.held == kNoTube ? Lift(play, tube) : Drop(play, tube); }

// Tries every pair of tubes, each on a fresh copy. Comparing the boards discounts a put-back that
// caps nothing, while one that caps changes a flag and so counts as a way on.
bool IsStuck(const BoardState& board) {
  if (IsVictory(board)) return false;
  const int n = static_cast<int>(board.tubes.size());
  for (int from = 0; from < n; ++from)
    for (int to = 0; to < n; ++to) {
      BoardState next = board;
      if (ApplyMove(next, from, to) && !(next == board)) return false;
    }
  return true;
}

}  // namespace ShiGuanGame::Scripts::TubeRules
