// Maze level maps for the tools: generating a maze of a given size and difficulty, and checking a
// map the way the game will play it (shape, tiles, wall pieces, the fewest swipes, the camera fit).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "games/maze/LevelMap.h"

namespace Tools {

struct MazeRequest {
  int width = 9, height = 11;  // odd, at least 5
  int difficulty = 1;          // 1 ... 10: more loops and longer ways with more
  uint64_t seed = 1;
};

// A maze with the outer ring walled, the start in the lower-left room, the end on the dead end that
// takes the most swipes, every wall painted with the piece and turn its neighbours ask for, and the
// template's objects placed. Of several candidates (more at higher difficulty) the one needing the
// most swipes is kept. Throws std::invalid_argument on a bad size.
Labyrinth::Scripts::LevelMap GenerateMaze(const MazeRequest& request);

// The fraction of the screen's height the button bar covers at the top (and kept free at the bottom).
inline constexpr float kBarFraction = 0.14f;

struct MazeReport {
  std::vector<std::string> errors;
  int width = 0, height = 0;
  int swipes = 0;         // fewest swipes from the start to the end
  int needStepCount = 0;  // the authoring measure: 1 + junctions on the search's route
  int junctions = 0;      // cells with three or four open sides
  int stopCells = 0;      // cells where a slide can stop, reachable from the start
  float cameraSize = 0, figureScale = 0;
  bool ok() const { return errors.empty(); }
};

// Everything the shipped maps must satisfy: exactly one start and one end, a walled ring, known
// tiles, wall pieces that join, the end reachable under the slide rules, the camera fit and the
// figure's scale positive with the map on screen clear of the bar.
MazeReport CheckMazeMap(const Labyrinth::Scripts::LevelMap& map);

// Reads and checks one map file; errors name the level.
MazeReport CheckMazeFile(const std::string& path, const std::string& levelName);

}  // namespace Tools
