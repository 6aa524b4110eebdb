/*
 * Tests jigsaw levels by drawing them in software and judging the black pixels with the game's own
 * rules. For each level the layout file, the guide flag and the pictures are checked first, and
 * only a level without faults there is drawn: empty, solved, and once for each fragment left out.
 * The empty board yields the threshold that the other counts are judged against. One counter
 * serves all levels, so its renderer, target and loaded silhouettes are shared between counts.
 */
#include "tools/lib/puzzle_check.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <set>

#include "core/ConfigCheck.h"
#include "engine/gfx/image_draw.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "games/jigsaw/Model/LevelParamData.h"
#include "games/jigsaw/PuzzleRules.h"
#include "games/jigsaw/TangramPieces.h"
#include "tools/lib/asset_manifest.h"

namespace Tools {

namespace {

using PuzzleGame::Scripts::PuzzleLayout;
using PuzzleGame::Scripts::SlotLayout;
namespace Rules = PuzzleGame::Scripts::Rules;

constexpr int kSide = Rules::kCountWidth;
constexpr float kViewHalf = 960;  // the counting camera's orthographic size

std::string Silhouette(size_t i) { return "Sprite/Puzzle/qiqiaoban_" + std::to_string(i); }
std::string Fragment(int style, size_t i) {
  return "Sprite/Puzzle/Puzzle_Style" + std::to_string(style) + "_" + std::to_string(i);
}

// Template space -> target pixels, then the element's y-down rectangle into template space.
engine::gfx::Affine2D ElementToTarget(const SlotLayout& s, int side) {
  // Half the target covers kViewHalf units: with a side of 512, k = 256 / 960, about 0.267 pixels
  // per unit. The view puts the origin at the centre and flips y, so the point (0, 960) lands on
  // pixel row 0.
  const float k = (side / 2.f) / kViewHalf;
  engine::gfx::Affine2D view{k, 0, 0, -k, side / 2.f, side / 2.f};
  engine::gfx::Affine2D world = engine::gfx::Affine2D::TRS(s.pos, s.turn * std::numbers::pi_v<float> / 180.f, s.scale);
  const float x = -s.pivot.x * s.size.x, y = -s.pivot.y * s.size.y;
  // Read from the right: the picture's y-down rectangle is flipped and shifted so that its pivot
  // sits at the origin, then placed by the slot, then projected. With a size of 100 x 100 and a
  // pivot of 0.5, 0.5, the picture's top-left corner becomes (-50, 50) and its bottom-left corner
  // (-50, -50).
  return view * world * engine::gfx::Affine2D{1, 0, 0, -1, x, y + s.size.y};
}

}  // namespace

// Failure is kept in error_ instead of thrown. Count tests it first, because renderer_ or a usable
// target_ may be lacking.
PuzzleCounter::PuzzleCounter(std::string assetRoot) : root_(std::move(assetRoot)) {
  renderer_ = engine::gfx::Renderer::CreateHeadless(kSide, kSide);
  if (!renderer_) {
    error_ = "no software renderer";
    return;
  }
  target_ = std::make_unique<engine::gfx::RenderTarget>(*renderer_, kSide, kSide);
  if (!target_->valid()) error_ = "no offscreen target";
}

// The target was built on the renderer, so the renderer goes last. The destructor lives here
// because the header only declares the engine types, and unique_ptr needs them complete to delete
// them.
PuzzleCounter::~PuzzleCounter() {
  target_.reset();
  pictures_.clear();
  renderer_.reset();
}

// Loads a picture on first use and keeps it for later counts. The returned pointer stays good
// while pictures_ grows, because the vector moves the unique_ptrs and not the textures. A failed
// load is not remembered, so it is tried again on the next call.
const engine::gfx::Texture* PuzzleCounter::Picture(const std::string& resPath) {
  for (auto& [path, tex] : pictures_)
    if (path == resPath) return tex.get();
  std::string file = ResourceFile(root_, resPath);
  std::unique_ptr<engine::gfx::Texture> tex = file.empty() ? nullptr : engine::gfx::Texture::LoadPNG(file);
  if (!tex) return nullptr;
  pictures_.emplace_back(resPath, std::move(tex));
  return pictures_.back().second.get();
}

int PuzzleCounter::Count(const PuzzleLayout& layout, const std::vector<bool>& placed) {
  if (!error_.empty()) return -1;
  auto t0 = std::chrono::steady_clock::now();
  renderer_->PushTarget(*target_, {0, 0, static_cast<float>(kSide), static_cast<float>(kSide)});
  renderer_->Clear({1, 1, 1, 1});
  bool ok = true;
  // All the black goes down before any white. Drawn slot by slot, a later silhouette could blacken
  // the edge of a white copy already lying beside it and change the count.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < layout.top.size(); ++i) {
      // Slots beyond the end of `placed` count as not placed.
      if (pass == 1 && (i >= placed.size() || !placed[i])) continue;
      const engine::gfx::Texture* tex = Picture(Silhouette(i));
      if (!tex) {
        // Drawing goes on without the picture so that PopTarget still matches PushTarget; the
        // result becomes -1 at the end.
        ok = false;
        continue;
      }
      // The silhouette in black, then the board copy: the same outline in the fragment's white.
      engine::Color tint = pass == 0 ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
      engine::gfx::DrawImage(*renderer_, tex, ElementToTarget(layout.top[i], kSide), layout.top[i].size, tint);
    }
  renderer_->PopTarget();
  std::vector<uint8_t> rgb = target_->ReadRGB();
  auto t1 = std::chrono::steady_clock::now();
  int black = Rules::CountBlackPixels(rgb.data(), kSide, kSide);
  auto t2 = std::chrono::steady_clock::now();
  lastDrawSeconds = std::chrono::duration<double>(t1 - t0).count();
  lastCountSeconds = std::chrono::duration<double>(t2 - t1).count();
  // The read-back must hold three bytes per pixel, 786432 for a side of 512; any other size also
  // gives -1.
  return ok && rgb.size() == static_cast<size_t>(kSide) * kSide * 3 ? black : -1;
}

// Uses a renderer of its own, so it works even when the counter reported an error. Pictures that
// cannot be loaded are left out of the image, and the result only tells whether the PNG was saved.
bool PuzzleCounter::SavePreview(const PuzzleLayout& layout, int style, const std::string& png) {
  // A screen-sized picture: the silhouette above, the solved figure below, at the game's scale.
  auto screen = engine::gfx::Renderer::CreateHeadless(1080, 1920);
  if (!screen) return false;
  screen->Clear({0.98f, 0.95f, 0.9f, 1});
  // Owns the textures until the screenshot is written, so that the drawing never outlives a
  // picture it uses.
  std::vector<std::unique_ptr<engine::gfx::Texture>> keep;
  auto load = [&](const std::string& path) -> const engine::gfx::Texture* {
    std::string file = ResourceFile(root_, path);
    keep.push_back(file.empty() ? nullptr : engine::gfx::Texture::LoadPNG(file));
    return keep.back().get();
  };
  // One unit per pixel with the origin at the centre of the screen. The offsets below put the
  // silhouette's origin at row 960 - 260 = 700 and the solved figure's at 960 + 560 = 1520.
  const engine::gfx::Affine2D view{1, 0, 0, -1, 540, 960};
  for (size_t i = 0; i < layout.top.size(); ++i)
    for (int half = 0; half < 2; ++half) {
      const SlotLayout& s = layout.top[i];
      auto* tex = load(half == 0 ? Silhouette(i) : Fragment(style, i));
      if (!tex) continue;
      engine::gfx::Affine2D world = engine::gfx::Affine2D::Translate(0, half == 0 ? 260.f : -560.f) *
                                    engine::gfx::Affine2D::TRS(s.pos, s.turn * std::numbers::pi_v<float> / 180.f, s.scale);
      const float x = -s.pivot.x * s.size.x, y = -s.pivot.y * s.size.y;
      engine::gfx::DrawImage(*screen, tex, view * world * engine::gfx::Affine2D{1, 0, 0, -1, x, y + s.size.y}, s.size,
                             half == 0 ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1});
    }
  bool ok = screen->SaveScreenshotPNG(png);
  keep.clear();
  return ok;
}

std::vector<std::string> CheckPuzzleLevels(const std::string& layoutDir, const std::string& assetRoot,
                                           const nlohmann::json& table, const nlohmann::json& stageContent,
                                           std::vector<PuzzleLevelReport>* reports) {
  namespace Model = PuzzleGame::Scripts::Model;
  // Unlike a check that stops at a bad table, this one goes on to the layout files, which is why
  // each later access to `table` tests for its keys first.
  std::vector<std::string> errors = Model::CheckTable(table);
  for (const std::string& e : Core::CheckLevelCoverage(stageContent, Model::kTableName, table)) errors.push_back(e);
  // The union of table and stage content: a level named in only one of them still has its layout
  // checked, and one named in both is checked once.
  std::set<int> levels;
  if (table.contains("main") && table["main"].is_object())
    for (auto it = table["main"].begin(); it != table["main"].end(); ++it)
      if (auto k = Core::ParseRecordKey(it.key())) levels.insert(*k);
  for (const Core::ContentLevel& l : Core::LevelsOfGame(stageContent, "Puzzle")) levels.insert(l.levelIndex);

  PuzzleCounter counter(assetRoot);
  // Reported once here; the file checks still run for every level, and only the counting is
  // skipped.
  if (!counter.error().empty()) errors.push_back("software count: " + counter.error());
  for (int level : levels) {
    const std::string where = "level " + std::to_string(level) + ": ";
    const std::string file = layoutDir + "/puzzle_level" + std::to_string(level) + ".json";
    std::ifstream in(file);
    if (!in) {
      errors.push_back(where + "no layout file puzzle_level" + std::to_string(level) + ".json");
      continue;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> readErrors;
    auto layout = j.is_discarded() ? std::nullopt : PuzzleGame::Scripts::ReadLayout(j, &readErrors);
    if (j.is_discarded()) readErrors.push_back("not JSON");
    for (const std::string& e : readErrors) errors.push_back(where + e);
    if (!layout) continue;
    // Faults added after this point belong to this level's layout and pictures, so comparing sizes
    // later tells whether it may be counted.
    const size_t before = errors.size();
    for (const std::string& e : PuzzleGame::Scripts::CheckLayout(*layout)) errors.push_back(where + e);
    // The flag must be set on level 1 and clear on the others; a mismatch either way is a fault.
    if ((level == 1) != layout->guide) errors.push_back(where + (level == 1 ? "the first level must be the guided one" : "only the first level is guided"));
    // Stays -1 when the row has no integer SkinStyleID. The fragment pictures, whose names need
    // the style, are then not looked up.
    int style = -1;
    const std::string key = std::to_string(level);
    if (table.contains("main") && table["main"].contains(key) && table["main"][key].contains("SkinStyleID") &&
        table["main"][key]["SkinStyleID"].is_number_integer())
      style = table["main"][key]["SkinStyleID"].get<int>();
    // Capped both ways, so neither a short nor an overlong slot list leads the loops past its end
    // or past the piece count.
    const size_t n = std::min(layout->top.size(), static_cast<size_t>(PuzzleGame::Scripts::kPieceCount));
    for (size_t i = 0; i < n; ++i) {
      if (!ResourceExists(assetRoot, Silhouette(i))) errors.push_back(where + "picture " + Silhouette(i) + " is missing");
      if (style >= 0 && !ResourceExists(assetRoot, Fragment(style, i)))
        errors.push_back(where + "picture " + Fragment(style, i) + " is missing");
    }
    if (errors.size() != before || !counter.error().empty()) continue;

    PuzzleLevelReport report;
    report.level = level;
    report.emptyCount = counter.Count(*layout, std::vector<bool>(n, false));
    report.solvedCount = counter.Count(*layout, std::vector<bool>(n, true));
    float threshold = 0;
    // `threshold` goes in as 0 and is read back as the level's limit, so the empty board has to be
    // judged before the others.
    bool emptyWins = Rules::JudgeCount(threshold, static_cast<float>(report.emptyCount), false);
    report.threshold = threshold;
    if (report.emptyCount <= 0) errors.push_back(where + "the silhouette shows no black");
    if (emptyWins) errors.push_back(where + "the empty board already counts as solved");
    // Later calls get a copy, which keeps the limit the same for every board whatever JudgeCount
    // writes to its argument.
    float t = threshold;
    if (!Rules::JudgeCount(t, static_cast<float>(report.solvedCount), true))
      errors.push_back(where + "the solved figure leaves " + std::to_string(report.solvedCount) +
                       " black pixels, above the threshold " + std::to_string(threshold));
    // Leaves out one fragment at a time, since a small piece may expose too few black pixels to
    // exceed the limit. With n fragments a level takes n + 2 counts in all.
    for (size_t i = 0; i < n; ++i) {
      std::vector<bool> placed(n, true);
      placed[i] = false;
      int c = counter.Count(*layout, placed);
      report.missingCounts.push_back(c);
      float tm = threshold;
      if (Rules::JudgeCount(tm, static_cast<float>(c), true))
        errors.push_back(where + "the figure without fragment " + std::to_string(i) + " still counts as solved (" +
                         std::to_string(c) + " black pixels)");
    }
    // Levels that fail the counts are included, but those skipped earlier in the loop are not, so
    // match entries by `level` and not by position.
    if (reports) reports->push_back(report);
  }
  return errors;
}

}  // namespace Tools
