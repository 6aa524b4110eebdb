// The jigsaw's rules that need no scene: the black-pixel count and its threshold, the 45° turns,
// and the nearest pair of snap markers. The board, the level editor and the level checker share them.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math.h"

namespace PuzzleGame::Scripts::Rules {

// The counting image is this wide; its height follows the screen's shape.
inline constexpr int kCountWidth = 512;
// A turn of the rotate control, clockwise.
inline constexpr float kTurnStep = 45;
// In the level editor a released fragment jumps to a marker closer than this.
inline constexpr float kEditSnapLimit = 110;

// 512 x ⌊height ÷ width⌋ (the quotient truncated first), never below one 512 band: a screen wider
// than tall still gets an image to count.
int CountImageHeight(int screenWidth, int screenHeight);

// Opaque-black pixels among every second pixel in row order (indices 0, 2, 4, ...) of an image of
// 8-bit R G B triples.
int CountBlackPixels(const uint8_t* rgb, int width, int height);

// The win threshold fixed by the first count that finds black: 10 plus 1 % of it.
float ThresholdFor(float firstBlackCount);

// One count's verdict. `minBlackNum` is the threshold (0 until a count has found black); the first
// count with black fixes it. A count that finds no black while nothing has been placed is never a
// win: an empty picture means the silhouette is not drawn yet, not that the figure is covered.
bool JudgeCount(float& minBlackNum, float blackNum, bool anyFragmentPlaced);

// The angle after one tap of the rotate control.
inline float TurnedOnce(float z) { return z - kTurnStep; }
// Whether two angles show the same turn (equal modulo 360°).
bool SameTurn(float a, float b, float tolerance = 0.5f);
// Whether the difference of two angles is a whole number of 45° turns.
bool WholeTurns(float a, float b, float tolerance = 0.01f);

struct NearestPair {
  float distance = std::numeric_limits<float>::max();
  engine::Vec3 offset{};  // other point − own point
  int own = -1, other = -1;
};
// The closest (own, other) pair, own points as the outer loop; a later pair replaces the best only
// when strictly closer. Nothing to pair: the largest float and a zero offset.
NearestPair FindNearestPair(const std::vector<engine::Vec3>& own, const std::vector<engine::Vec3>& others);

// The level editor leaves a gap between snapped pieces: x and y each move `gap` towards zero.
engine::Vec3 EditorGap(engine::Vec3 d, float gap);

}  // namespace PuzzleGame::Scripts::Rules
