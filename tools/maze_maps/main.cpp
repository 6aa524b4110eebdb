// maze_maps: checks every shipped maze map, or generates one map or the whole shipped set.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ConfigCheck.h"
#include "engine/log.h"
#include "games/maze/LevelMap.h"
#include "tools/lib/maze_maps.h"

namespace {

constexpr const char* kUsage =
    "usage: maze_maps check --maps DIR [--stages STAGES.json]\n"
    "       maze_maps generate --size WxH [--difficulty 1-10] [--seed N] --out FILE\n"
    "       maze_maps generate-all --out DIR\n"
    "check reads DIR/BattleArea_Labyrinth_Level{n}.json for every level the stage content plays\n"
    "(and every further map in DIR), prints each map's figures, and exits 0 only when all are valid,\n"
    "winnable and no easier than the level before.\n";

// The shipped set: sizes and difficulties grow along the stages; level 1 carries the guide.
struct Planned {
  int width, height, difficulty;
  uint64_t seed;
};
// The entry at index i is level i + 1. Sides must stay odd and at least 5 for GenerateMaze, and
// areas must not shrink, because Check compares them: here they rise from 63 to 425 cells. A seed
// is only where the search for that level starts.
const Planned kPlan[] = {{7, 9, 1, 101},    {9, 11, 2, 202},  {9, 13, 3, 303},   {11, 13, 4, 404},
                         {11, 15, 5, 505},  {13, 17, 6, 606}, {13, 19, 7, 707},  {15, 21, 8, 808},
                         {15, 23, 9, 909},  {17, 25, 10, 1010}};

std::string MapFile(const std::string& dir, int level) {
  return dir + "/BattleArea_Labyrinth_Level" + std::to_string(level) + ".json";
}

bool WriteFile(const std::string& path, const std::string& text) {
  // Keeps create_directories from throwing. If the directory could not be made, opening the file
  // fails and that is what gets reported. A bare file name has no parent and needs no directory.
  std::error_code ec;
  const auto dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  std::ofstream out(path);
  out << text;
  if (!out) std::fprintf(stderr, "maze_maps: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// Accepts only a whole decimal number: "12x" fails at *end and "" leaves end at text. errno is
// cleared first because strtol sets it on overflow but never resets it. `out` is overwritten even
// on failure.
bool Number(const char* text, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0';
}

// Returns the exit code: 2 when the stage file cannot be opened, 1 when there are no maps or some
// have problems, 0 otherwise. Malformed stage JSON throws and is caught in main.
int Check(const std::string& dir, const std::string& stages) {
  std::set<int> levels;
  if (!stages.empty()) {
    std::ifstream in(stages);
    if (!in) {
      std::cerr << "cannot read " << stages << "\n";
      return 2;
    }
    for (const auto& l : Core::LevelsOfGame(nlohmann::json::parse(in), "Labyrinth")) levels.insert(l.levelIndex);
  }
  // Counts up from 1 to the first number without a file. With maps 1, 2 and 4, the last is checked
  // only if the stage content names it.
  for (int n = 1; std::ifstream(MapFile(dir, n)).good(); ++n) levels.insert(n);
  if (levels.empty()) {
    std::cerr << "no maze maps in " << dir << "\n";
    return 1;
  }
  int bad = 0;
  Tools::MazeReport previous;
  int previousLevel = 0;
  for (int level : levels) {
    const std::string name = "Level" + std::to_string(level);
    Tools::MazeReport rep = Tools::CheckMazeFile(MapFile(dir, level), name);
    // Compares direct neighbours only: level 6 is not measured against level 4 when 5 is absent.
    // Equal swipes and equal area pass. Errors added here make ok() false, so the map prints FAIL
    // lines instead of its figures and counts as bad.
    if (rep.ok() && previousLevel == level - 1 && previousLevel > 0) {
      if (rep.swipes < previous.swipes)
        rep.errors.push_back(name + ": needs " + std::to_string(rep.swipes) + " swipes, fewer than level " +
                             std::to_string(previousLevel) + " (" + std::to_string(previous.swipes) + ")");
      if (rep.width * rep.height < previous.width * previous.height)
        rep.errors.push_back(name + ": is smaller than level " + std::to_string(previousLevel));
    }
    if (rep.ok())
      std::printf("%-8s %2d x %-2d  swipes %2d  NeedStepCount %2d  junctions %2d  stop cells %3d  camera %.0f  scale %.3f\n",
                  name.c_str(), rep.width, rep.height, rep.swipes, rep.needStepCount, rep.junctions, rep.stopCells,
                  rep.cameraSize, rep.figureScale);
    for (const auto& e : rep.errors) std::printf("FAIL %s\n", e.c_str());
    bad += !rep.ok();
    previous = rep;
    previousLevel = level;
  }
  std::printf("%zu maps, %d with problems\n", levels.size(), bad);
  return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The route search logs each arrival, which says nothing here.
  engine::Log::SetEcho(false);
  const std::string cmd = argv[1];
  std::string maps, stages, out, size;
  long difficulty = 1, seed = 1;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has = i + 1 < argc;
    if (a == "--maps" && has) maps = argv[++i];
    else if (a == "--stages" && has) stages = argv[++i];
    else if (a == "--out" && has) out = argv[++i];
    else if (a == "--size" && has) size = argv[++i];
    else if (a == "--difficulty" && has && Number(argv[i + 1], difficulty)) ++i;
    else if (a == "--seed" && has && Number(argv[i + 1], seed)) ++i;
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  try {
    if (cmd == "check" && !maps.empty()) return Check(maps, stages);
    if (cmd == "generate" && !out.empty()) {
      int w = 0, h = 0;
      char tail = 0;
      // `tail` catches trailing text: "9x11" fills two fields, "9x11a" three and "9" one, and only
      // two is accepted. A missing --size leaves the string empty and is refused as well.
      if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &tail) != 2) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      auto map = Tools::GenerateMaze({w, h, static_cast<int>(difficulty), static_cast<uint64_t>(seed)});
      return WriteFile(out, Labyrinth::Scripts::WriteLevelMap(map)) ? 0 : 1;
    }
    if (cmd == "generate-all" && !out.empty()) {
      // Each level needs at least as many swipes as the one before: later seeds are tried until one does.
      int level = 1, previousSwipes = 0;
      for (const auto& p : kPlan) {
        Labyrinth::Scripts::LevelMap map;
        Tools::MazeReport rep;
        uint64_t s = p.seed;
        // Preferably more swipes than the level before; at least as many.
        for (int need = previousSwipes + 1; need >= previousSwipes; --need) {
          s = p.seed;
          for (int tries = 0; tries < 300; ++tries, ++s) {
            map = Tools::GenerateMaze({p.width, p.height, p.difficulty, s});
            rep = Tools::CheckMazeMap(map);
            // Leaving here skips ++s, so `s` is still the seed that made `map` and can be printed
            // below.
            if (rep.ok() && rep.swipes >= need) break;
          }
          if (rep.ok() && rep.swipes >= need) break;
        }
        // After two fruitless rounds `rep` describes the last map tried, which fails this test.
        // Maps already written for lower levels stay on disk.
        if (!rep.ok() || rep.swipes < previousSwipes) {
          std::fprintf(stderr, "maze_maps: no seed gives level %d enough swipes\n", level);
          return 1;
        }
        previousSwipes = rep.swipes;
        std::printf("level %d: seed %llu, %d swipes\n", level, static_cast<unsigned long long>(s), rep.swipes);
        // `level` advances only here, after the messages above have used it.
        if (!WriteFile(MapFile(out, level++), Labyrinth::Scripts::WriteLevelMap(map))) return 1;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "maze_maps: %s\n", e.what());
    return 1;
  }
  // Reached by an unknown command or one lacking its required --maps or --out.
  std::fputs(kUsage, stderr);
  return 2;
}
