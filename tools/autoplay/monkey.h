// The monkey: seeded random taps, drags and swipes on the live game, with checks that nothing broke.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct MonkeyResult {
  std::vector<std::string> failures;  // empty when the run was sound
  int actions = 0;
  int scenesSeen = 0;
};

// Runs `frames` frames of random input starting in `scene`, with its own data folder `dataDir`.
// With `randomProgress` the folder first holds a random valid progress (some stages finished, some
// games of the next one won, some guides seen) instead of a fresh install.
MonkeyResult RunMonkey(const std::string& scene, uint64_t seed, int frames, const std::string& dataDir,
                       bool randomProgress = false);

}  // namespace tools
