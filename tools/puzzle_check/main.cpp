// puzzle_check: checks every shipped jigsaw level (layout, pictures, the software black count) and
// can draw each figure for review.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/lib/puzzle_check.h"
#include "games/jigsaw/Game.h"
#include "lobby/Install.h"
#include "tools/lib/listed_games.h"

namespace {

constexpr const char* kUsage =
    "usage: puzzle_check [--layouts DIR] [--assets DIR] [--table TABLE.json] [--stages STAGES.json]\n"
    "                    [--preview OUTDIR] [--time N]\n"
    "Checks every jigsaw level of the table and the stage content. --preview draws each figure's\n"
    "silhouette and solved look; --time N runs the count N times per level and prints the median.\n"
    "Exit status 0 only when every level is valid.\n";

// Parsing runs with exceptions off, so malformed text yields a discarded value instead of a throw.
// The caller gets false both for that and for a file that cannot be opened.
bool ReadJson(const std::string& path, nlohmann::json& out) {
  std::ifstream in(path);
  if (!in) return false;
  out = nlohmann::json::parse(in, nullptr, false);
  return !out.is_discarded();
}

}  // namespace

int main(int argc, char** argv) {
  // This checker links its own game only: it describes that game to the catalogue (the others by
  // their names, which the stage content uses), and the lobby installs the content's check.
  Core::GameCatalog::Add(PuzzleGame::Scripts::Describe());
  Tools::DescribeListedGamesByName();
  Hall::Scripts::Install();
  std::string layouts = PUZZLE_DEFAULT_LAYOUTS, assets = PUZZLE_DEFAULT_ASSETS;
  std::string tablePath = PUZZLE_DEFAULT_TABLE, stagesPath = PUZZLE_DEFAULT_STAGES, preview;
  // Zero means no timing was asked for.
  int timeRuns = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Without a following value, an option matches no branch and ends in the usage text.
    bool hasValue = i + 1 < argc;
    if (a == "--layouts" && hasValue) layouts = argv[++i];
    else if (a == "--assets" && hasValue) assets = argv[++i];
    else if (a == "--table" && hasValue) tablePath = argv[++i];
    else if (a == "--stages" && hasValue) stagesPath = argv[++i];
    else if (a == "--preview" && hasValue) preview = argv[++i];
    else if (a == "--time" && hasValue) timeRuns = std::max(1, std::atoi(argv[++i]));
    else {
      std::cerr << kUsage;
      return 2;
    }
  }
  nlohmann::json table, stages;
  if (!ReadJson(tablePath, table) || !ReadJson(stagesPath, stages)) {
    std::cerr << "cannot read " << tablePath << " or " << stagesPath << "\n";
    return 2;
  }
  std::vector<Tools::PuzzleLevelReport> reports;
  // Problems come back as the result and per-level figures through the pointer, so the figures are
  // printed even when some levels fail.
  std::vector<std::string> errors = Tools::CheckPuzzleLevels(layouts, assets, table, stages, &reports);
  for (const auto& r : reports) {
    std::cout << "level " << r.level << ": empty " << r.emptyCount << ", solved " << r.solvedCount << ", threshold "
              << r.threshold << ", one missing:";
    for (int c : r.missingCounts) std::cout << " " << c;
    std::cout << "\n";
  }
  // The counter is built only when a preview or timing needs it.
  if (!preview.empty() || timeRuns > 0) {
    Tools::PuzzleCounter counter(assets);
    std::vector<double> draw, count;
    for (const auto& r : reports) {
      std::ifstream in(layouts + "/puzzle_level" + std::to_string(r.level) + ".json");
      auto layout = PuzzleGame::Scripts::ReadLayout(nlohmann::json::parse(in, nullptr, false));
      // A level without a usable layout gets no preview and adds no samples; the exit status still
      // depends on errors alone.
      if (!layout) continue;
      if (!preview.empty()) {
        // A table row without SkinStyleID is drawn with style 0.
        int style = table["main"][std::to_string(r.level)].value("SkinStyleID", 0);
        counter.SavePreview(*layout, style, preview + "/puzzle_level" + std::to_string(r.level) + ".png");
      }
      for (int k = 0; k < timeRuns; ++k) {
        // One flag is passed per entry of top, all set. The returned count is dropped, because
        // only the two durations read next matter here.
        counter.Count(*layout, std::vector<bool>(layout->top.size(), true));
        draw.push_back(counter.lastDrawSeconds);
        count.push_back(counter.lastCountSeconds);
      }
    }
    // The vector is taken by value because nth_element reorders it, which leaves the caller's
    // samples alone. With an even number of samples this picks the upper middle one: 1, 2, 3, 4
    // gives 3. No samples gives 0.
    auto median = [](std::vector<double> v) {
      if (v.empty()) return 0.0;
      std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
      return v[v.size() / 2];
    };
    // Samples from all levels are pooled, so 10 usable layouts with --time 5 give a median of 50.
    // The factor 1000 turns seconds into milliseconds.
    if (timeRuns > 0)
      std::printf("per check: drawing and read-back %.3f ms, counting %.4f ms (median of %zu)\n",
                  median(draw) * 1000, median(count) * 1000, draw.size());
  }
  // Errors are listed last, after any previews are drawn, so the pictures can help to look into a
  // failing level.
  for (const std::string& e : errors) std::cerr << e << "\n";
  if (!errors.empty()) {
    std::cerr << errors.size() << " problem(s)\n";
    return 1;
  }
  std::cout << "all " << reports.size() << " jigsaw levels valid\n";
  return 0;
}
