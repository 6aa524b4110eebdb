// A game's own data file as a damaged or hand-edited copy holds it: a maze map (Tiled JSON), a jigsaw
// layout or the tangram board. The reader must refuse what it cannot use with its own error, never
// crash; a map it accepts must also set up and be searched.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_read.h"
#include "games/jigsaw/PuzzleLayout.h"
#include "games/maze/LevelMap.h"
#include "games/maze/MazeRules.h"
#include "games/tangram/TangramBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto json = engine::ReadJson(text);
  if (!json) return 0;
  const std::string kind = MINDLOFT_FUZZ_FILE;
  if (kind == "maze_map") {
    try {
      Labyrinth::Scripts::LoadPlayableMap(*json, "fuzz");
    } catch (const Labyrinth::Scripts::MapError&) {
    }
  } else if (kind == "jigsaw_layout") {
    std::vector<std::string> errors;
    PuzzleGame::Scripts::ReadLayout(*json, &errors);
  } else if (kind == "tangram_board") {
    std::string error;
    TangramDemo::Scripts::ReadBoard(*json, error);
  }
  return 0;
}
