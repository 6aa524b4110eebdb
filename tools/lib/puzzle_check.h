// Checks the shipped jigsaw levels: every layout file is well formed, every picture it needs is in
// the asset root, and the black-pixel count, run in software, passes the threshold on the solved
// figure and fails it with any one fragment missing.
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "games/jigsaw/PuzzleLayout.h"

namespace engine::gfx {
class Renderer;
class RenderTarget;
class Texture;
}  // namespace engine::gfx

namespace Tools {

// Draws what the counting camera sees (a 1920-unit square around the canvas centre on 512 x 512
// pixels): the silhouette of every slot in black, and a white copy of every placed fragment lying
// on its slot, then counts the black.
class PuzzleCounter {
 public:
  explicit PuzzleCounter(std::string assetRoot);
  ~PuzzleCounter();
  // Empty when the counter is ready; else why not (no renderer, a missing silhouette picture).
  const std::string& error() const { return error_; }
  // `placed[i]`: fragment i lies on slot i at the slot's turn. -1 when a picture is missing.
  int Count(const PuzzleGame::Scripts::PuzzleLayout& layout, const std::vector<bool>& placed);
  // Saves the figure as the player sees it solved (fragments in style `style`) next to its silhouette.
  bool SavePreview(const PuzzleGame::Scripts::PuzzleLayout& layout, int style, const std::string& png);
  // Seconds spent in the last Count: drawing and read-back, and the count itself.
  double lastDrawSeconds = 0, lastCountSeconds = 0;

 private:
  const engine::gfx::Texture* Picture(const std::string& resPath);
  std::string root_;
  std::string error_;
  std::unique_ptr<engine::gfx::Renderer> renderer_;
  std::unique_ptr<engine::gfx::RenderTarget> target_;
  std::vector<std::pair<std::string, std::unique_ptr<engine::gfx::Texture>>> pictures_;
};

struct PuzzleLevelReport {
  int level = 0;
  int emptyCount = 0, solvedCount = 0;
  float threshold = 0;
  std::vector<int> missingCounts;  // the count with fragment i missing
};

// Checks the layout files under `layoutDir` (puzzle_level{n}.json) for every level of the table and
// of the stage content, against the pictures under `assetRoot`. Returns one message per fault;
// `reports` receives each level's counts.
std::vector<std::string> CheckPuzzleLevels(const std::string& layoutDir, const std::string& assetRoot,
                                           const nlohmann::json& table, const nlohmann::json& stageContent,
                                           std::vector<PuzzleLevelReport>* reports = nullptr);

}  // namespace Tools
