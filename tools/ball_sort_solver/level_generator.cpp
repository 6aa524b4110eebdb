// Seeded ball-sort level generation: random deals, kept when the solver rates them on target.
#include "tools/ball_sort_solver/level_generator.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace Tools {

namespace {

namespace Model = ShiGuanGame::Scripts::Model;
namespace TR = ShiGuanGame::Scripts::TubeRules;

// Our own generator and range reduction: the standard distributions differ between libraries,
// and the table must come out the same everywhere for a given seed.
class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  template <typename T>
  void Shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(Below(static_cast<int>(i)))]);
  }

 private:
  uint64_t state_;
};

enum class Deal {
  Full,    // the first `colours` tubes full, the rest empty
  Spread,  // the same balls spread over every tube, free seats taken at random
};

struct Plan {
  int colours;
  int tubes;
  int minMovesLow;
  int minMovesHigh;
  Deal deal;
};

// Growing difficulty: more colours, fewer spare seats, longer shortest solutions. Levels past the
// end of the plan repeat its last entry.
const std::vector<Plan> kPlan = {
    {2, 3, 4, 7, Deal::Full},  // level 1: the guided level
    {3, 5, 8, 11, Deal::Full},
    {4, 6, 11, 15, Deal::Full},
    {5, 7, 14, 18, Deal::Full},
    {6, 8, 17, 22, Deal::Full},
    {6, 8, 20, 25, Deal::Spread},
    {7, 9, 22, 27, Deal::Full},
    {7, 9, 25, 30, Deal::Spread},
    {8, 10, 27, 33, Deal::Full},
    {8, 10, 30, 36, Deal::Spread},
    // Two spare tubes to the end: with one, most boards of a long level can no longer be won.
    {8, 10, 33, 38, Deal::Spread},
    {8, 10, 34, 40, Deal::Spread},
    {8, 10, 35, 40, Deal::Spread},
    {8, 10, 36, 42, Deal::Spread},
};

// Candidates solved per level and draws tried before giving up.
constexpr int kCandidatesPerLevel = 24;
constexpr int kMaxDraws = 20000;
// Every shipped level is proven on each build, so its proof must stay cheap.
constexpr uint64_t kMaxProofStates = 60000;
// A candidate whose reachable boards are too many to count is not judged fair.
constexpr uint64_t kMaxAnalysedStates = 400000;

Model::LevelParamData Draw(const Plan& plan, SplitMix64& rng) {
  std::vector<int32_t> palette(Model::kMaxBallTypeId + 1);
  std::iota(palette.begin(), palette.end(), 0);
  rng.Shuffle(palette);
  std::vector<int32_t> balls;
  for (int c = 0; c < plan.colours; ++c) balls.insert(balls.end(), TR::kTubeCapacity, palette[c]);
  rng.Shuffle(balls);

  std::vector<int> heights(plan.tubes, 0);
  if (plan.deal == Deal::Full) {
    std::fill(heights.begin(), heights.begin() + plan.colours, TR::kTubeCapacity);
  } else {
    std::fill(heights.begin(), heights.end(), TR::kTubeCapacity);
    for (int free = (plan.tubes - plan.colours) * TR::kTubeCapacity; free > 0;) {
      const int t = rng.Below(plan.tubes);
      if (heights[t] > 0) {
        --heights[t];
        --free;
      }
    }
  }
  Model::LevelParamData level;
  level.ShiGuanCount = plan.tubes;
  size_t next = 0;
  for (int t = 0; t < plan.tubes; ++t) {
    std::vector<int32_t>& list = *level.ShiGuanList(t);
    list.assign(balls.begin() + static_cast<std::ptrdiff_t>(next),
                balls.begin() + static_cast<std::ptrdiff_t>(next + heights[t]));
    next += heights[t];
  }
  return level;
}

// A tube that starts with four of one colour is a free cap: no fun, and no difficulty.
bool HasSortedTube(const Model::LevelParamData& level) {
  for (int t = 0; t < level.ShiGuanCount; ++t) {
    if (TR::IsUniformAfterLanding(*level.ShiGuanList(t))) return true;
  }
  return false;
}

bool FitsLevelOneGuide(const Model::LevelParamData& level, int minMoves) {
  if (level.ShiGuanCount < 3) return false;
  TR::BoardState board = TR::BoardFromLevel(level);
  if (!TR::ApplyMove(board, 0, 2) || !TR::ApplyMove(board, 0, 2)) return false;
  const BallSortResult rest = SolveBallSort(board);
  return rest.Solved() && rest.minMoves == minMoves - 2;
}

}  // namespace

std::vector<int> BallSortLevelStages(const nlohmann::json& stageContent) {
  std::map<long, const nlohmann::json*> stages;
  for (auto it = stageContent.begin(); it != stageContent.end(); ++it) {
    stages[std::strtol(it.key().c_str(), nullptr, 10)] = &it.value();
  }
  std::vector<int> levelStages;
  for (const auto& [stageId, stage] : stages) {
    const nlohmann::json& games = stage->value("AllTrain", nlohmann::json::array());
    if (std::find(games.begin(), games.end(), "ShiGuan") != games.end()) levelStages.push_back(static_cast<int>(stageId));
  }
  return levelStages;
}

std::vector<GeneratedLevel> GenerateBallSortLevels(const std::vector<int>& levelStages, uint64_t seed,
                                                   std::ostream& log) {
  std::vector<GeneratedLevel> out;
  int previousMoves = 0;
  for (size_t i = 0; i < levelStages.size(); ++i) {
    const int levelId = static_cast<int>(i) + 1;
    const Plan& plan = kPlan[std::min(i, kPlan.size() - 1)];
    SplitMix64 rng(seed * 0x100000001B3ull + static_cast<uint64_t>(levelId));
    const int target = (plan.minMovesLow + plan.minMovesHigh + 1) / 2;
    std::vector<GeneratedLevel> kept;
    int draws = 0;
    for (; draws < kMaxDraws && static_cast<int>(kept.size()) < kCandidatesPerLevel; ++draws) {
      GeneratedLevel candidate;
      candidate.data = Draw(plan, rng);
      if (HasSortedTube(candidate.data)) continue;
      candidate.proof = SolveBallSort(candidate.data, {BallSortSearch::AStar, kMaxProofStates});
      const int moves = candidate.proof.minMoves;
      if (!candidate.proof.Solved() || moves < plan.minMovesLow || moves > plan.minMovesHigh) continue;
      // Ten tubes of eight colours rarely need much more than forty moves: the last levels may match
      // the one before in length and are harder by their traps instead.
      if (moves < previousMoves || (moves == previousMoves && levelId <= 10)) continue;
      if (levelId == 1 && !FitsLevelOneGuide(candidate.data, moves)) continue;
      candidate.fairness = AnalyseBallSortLevel(TR::BoardFromLevel(candidate.data), kMaxAnalysedStates);
      if (!FairnessProblem(levelId, candidate.fairness).empty()) continue;
      kept.push_back(std::move(candidate));
    }
    if (kept.empty()) {
      throw std::runtime_error("level " + std::to_string(levelId) + ": no candidate in " + std::to_string(draws) +
                               " draws");
    }
    // Closest to the target length; among those, the fairest (fewest boards that are already lost),
    // then the one the search found least obvious (more boards explored beyond the shortest path).
    auto best = std::min_element(kept.begin(), kept.end(), [&](const GeneratedLevel& a, const GeneratedLevel& b) {
      const int da = std::abs(a.proof.minMoves - target);
      const int db = std::abs(b.proof.minMoves - target);
      if (da != db) return da < db;
      if (a.fairness.DeadShare() != b.fairness.DeadShare()) return a.fairness.DeadShare() < b.fairness.DeadShare();
      return a.proof.statesExplored > b.proof.statesExplored;
    });
    GeneratedLevel level = std::move(*best);
    level.stageId = levelStages[i];
    level.data.LevelID = levelId;
    // Odd stages show the first skin, even stages the second.
    level.data.SkinStyleID = level.stageId % 2 == 1 ? 1 : 2;
    previousMoves = level.proof.minMoves;
    log << "level " << levelId << " (stage " << level.stageId << "): " << plan.colours << " colours, " << plan.tubes
        << " tubes, " << level.proof.minMoves << " moves, " << level.proof.statesExplored << " states, "
        << static_cast<int>(level.fairness.DeadShare() * 100 + 0.5) << "% dead, " << level.fairness.losingOpenings
        << "/" << level.fairness.openings << " losing openings; "
        << kept.size() << " candidates in " << draws << " draws\n";
    out.push_back(std::move(level));
  }
  return out;
}

std::string FormatBallSortTable(const std::vector<Model::LevelParamData>& levels) {
  std::ostringstream text;
  text << "{\n  \"main\": {\n";
  for (size_t i = 0; i < levels.size(); ++i) {
    const Model::LevelParamData& l = levels[i];
    text << "    \"" << l.LevelID << "\": {\"LevelID\": " << l.LevelID << ", \"SkinStyleID\": " << l.SkinStyleID
         << ", \"ShiGuanCount\": " << l.ShiGuanCount;
    for (int t = 0; t < Model::kMaxShiGuanCount; ++t) {
      text << ",\n      \"" << Model::kShiGuanFieldNames[t] << "\": [";
      const std::vector<int32_t>& list = *l.ShiGuanList(t);
      for (size_t k = 0; k < list.size(); ++k) text << (k ? ", " : "") << list[k];
      text << "]";
    }
    text << "}" << (i + 1 < levels.size() ? "," : "") << "\n";
  }
  text << "  }\n}\n";
  return text.str();
}

}  // namespace Tools
