/*
 * Measures how easily a ball-sort level can be lost, and words a complaint when it is too harsh. A
 * forward search numbers the boards reachable from the start and records reverse edges; a backward
 * walk from the won boards then marks what can still win, and the rest is dead. The resulting
 * counts are compared with bounds chosen by level number. Only a complete search is judged.
 */
#include "tools/ball_sort_solver/level_analysis.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tools {
namespace {

namespace TR = ShiGuanGame::Scripts::TubeRules;

// One byte of count and cap, then the balls, per tube; tubes sorted so that boards that differ only
// in the order of their tubes are one board.
std::string KeyOf(const TR::BoardState& b) {
  std::vector<std::string> tubes(b.tubes.size());
  for (size_t i = 0; i < b.tubes.size(); ++i) {
    std::string& t = tubes[i];
    // An open tube holding 3 and 5 gives bytes 02 03 05, a closed one with four 3s gives 84 03 03
    // 03 03. The count shows where each tube ends, so joined tubes stay unambiguous.
    t.push_back(static_cast<char>(b.tubes[i].size() | (b.closed[i] ? 0x80 : 0)));
    for (int c : b.tubes[i]) t.push_back(static_cast<char>(c));
  }
  std::sort(tubes.begin(), tubes.end());
  std::string key;
  for (auto& t : tubes) key += t;
  return key;
}

}  // namespace

BallSortLevelAnalysis AnalyseBallSortLevel(const TR::BoardState& start, uint64_t maxStates) {
  BallSortLevelAnalysis out;
  std::vector<TR::BoardState> boards{start};
  std::unordered_map<std::string, uint32_t> index{{KeyOf(start), 0}};
  std::vector<std::vector<uint32_t>> parents(1);  // reverse edges
  std::vector<uint32_t> firstMoves;
  const int n = static_cast<int>(start.tubes.size());
  bool complete = true;
  // `boards` is also the work queue and grows inside this loop, so boards are reached by index and
  // copied, not held by reference.
  for (size_t i = 0; i < boards.size(); ++i) {
    for (int from = 0; from < n; ++from) {
      for (int to = 0; to < n; ++to) {
        TR::BoardState next = boards[i];
        if (!TR::ApplyMove(next, from, to) || next == boards[i]) continue;
        std::string key = KeyOf(next);
        auto [it, added] = index.try_emplace(std::move(key), static_cast<uint32_t>(boards.size()));
        if (added) {
          if (boards.size() >= maxStates) {
            // The number just assigned belongs to a board that is not stored; left in, a later
            // lookup would index past `parents`.
            index.erase(it);
            complete = false;
            continue;
          }
          boards.push_back(std::move(next));
          parents.emplace_back();
        }
        parents[it->second].push_back(static_cast<uint32_t>(i));
        // Moves are counted, not boards: the same lift onto either of two empty tubes makes two
        // openings.
        if (i == 0) firstMoves.push_back(it->second);
      }
    }
  }
  // Backwards from every won board: what can still reach one is alive.
  std::vector<char> alive(boards.size(), 0);
  std::vector<uint32_t> queue;
  for (size_t i = 0; i < boards.size(); ++i)
    if (TR::IsWon(boards[i])) {
      alive[i] = 1;
      queue.push_back(static_cast<uint32_t>(i));
    }
  for (size_t q = 0; q < queue.size(); ++q)
    for (uint32_t p : parents[queue[q]])
      if (!alive[p]) {
        alive[p] = 1;
        queue.push_back(p);
      }
  out.complete = complete;
  out.reachable = boards.size();
  out.dead = static_cast<uint64_t>(std::count(alive.begin(), alive.end(), 0));
  out.openings = static_cast<int>(firstMoves.size());
  for (uint32_t m : firstMoves)
    if (!alive[m]) ++out.losingOpenings;
  return out;
}

BallSortFairnessBound FairnessBoundOfLevel(int levelId) {
  if (levelId <= 1) return {0.25, 1.0};
  if (levelId <= 10) return {0.25, 0.0};
  return {0.35, 0.25};
}

std::string FairnessProblem(int levelId, const BallSortLevelAnalysis& a) {
  const BallSortFairnessBound bound = FairnessBoundOfLevel(levelId);
  if (!a.complete) return "level " + std::to_string(levelId) + ": too many boards to judge";
  std::string out;
  // Rounds to a tenth of a percent: 0.1234 becomes 123, then 12.3, and is cut to "12.3%".
  auto pct = [](double v) { return std::to_string(static_cast<int>(v * 1000 + 0.5) / 10.0).substr(0, 4) + "%"; };
  if (a.DeadShare() > bound.maxDeadShare)
    out += "level " + std::to_string(levelId) + ": " + pct(a.DeadShare()) + " of reachable boards are lost (at most " +
           pct(bound.maxDeadShare) + ")";
  // A share equal to the bound passes, so 1 losing opening of 4 is accepted at level 11.
  const double losing = a.openings ? static_cast<double>(a.losingOpenings) / a.openings : 0;
  if (losing > bound.maxLosingOpeningShare) {
    if (!out.empty()) out += "; ";
    out += "level " + std::to_string(levelId) + ": " + std::to_string(a.losingOpenings) + " of " +
           std::to_string(a.openings) + " first moves lose (at most " + pct(bound.maxLosingOpeningShare) + ")";
  }
  return out;
}

}  // namespace Tools
