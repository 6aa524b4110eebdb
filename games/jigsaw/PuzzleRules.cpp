/*
 * Stateless arithmetic behind the win check and the editor's snapping. Black samples are counted,
 * then judged against a threshold that lives in the caller's variable, so the first count that
 * finds black governs the later ones. Angles are compared modulo a turn, so wrap-around does not
 * matter.
 */
#include "games/jigsaw/PuzzleRules.h"

#include <algorithm>
#include <cmath>

namespace PuzzleGame::Scripts::Rules {

int CountImageHeight(int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return kCountWidth;
  // Integer division: 1080 by 2400 gives 2400 / 1080 = 2, so 1024 rows.
  return kCountWidth * std::max(1, screenHeight / screenWidth);
}

int CountBlackPixels(const uint8_t* rgb, int width, int height) {
  if (!rgb || width <= 0 || height <= 0) return 0;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  int black = 0;
  for (size_t i = 0; i < n; i += 2) {
    const uint8_t* p = rgb + i * 3;
    black += (p[0] | p[1] | p[2]) == 0;
  }
  return black;
}

// A first count of 20000 gives 10 + 200 = 210.
float ThresholdFor(float firstBlackCount) { return 10 + firstBlackCount * 0.02f * 0.5f; }

bool JudgeCount(float& minBlackNum, float blackNum, bool anyFragmentPlaced) {
  if (minBlackNum == 0 && blackNum != 0) minBlackNum = ThresholdFor(blackNum);
  // Still zero here: no count has found black. With a piece placed, 0 <= 0 below is a win.
  if (minBlackNum == 0 && !anyFragmentPlaced) return false;
  return blackNum <= minBlackNum;
}

namespace {
float Mod360(float a) {
  float m = std::fmod(a, 360.f);
  return m < 0 ? m + 360.f : m;
}
}  // namespace

bool SameTurn(float a, float b, float tolerance) {
  float d = Mod360(a - b);
  // 359.8 and 0.1 differ by 359.7, which is 0.3 short of a full circle, so they match.
  return d <= tolerance || 360.f - d <= tolerance;
}

bool WholeTurns(float a, float b, float tolerance) {
  float d = std::fmod(std::fabs(a - b), kTurnStep);
  return d <= tolerance || kTurnStep - d <= tolerance;
}

NearestPair FindNearestPair(const std::vector<engine::Vec3>& own, const std::vector<engine::Vec3>& others) {
  NearestPair best;
  for (size_t i = 0; i < own.size(); ++i)
    for (size_t j = 0; j < others.size(); ++j) {
      engine::Vec3 d{others[j].x - own[i].x, others[j].y - own[i].y, others[j].z - own[i].z};
      float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (dist < best.distance) {
        best.distance = dist;
        best.offset = d;
        best.own = static_cast<int>(i);
        best.other = static_cast<int>(j);
      }
    }
  return best;
}

engine::Vec3 EditorGap(engine::Vec3 d, float gap) {
  d.x = d.x > 0 ? d.x - gap : d.x + gap;
  d.y = d.y > 0 ? d.y - gap : d.y + gap;
  return d;
}

}  // namespace PuzzleGame::Scripts::Rules
