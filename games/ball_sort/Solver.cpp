// Ball-sort search: A* (or breadth-first) over whole moves, with boards packed into 32-byte keys.
#include "games/ball_sort/Solver.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

#include "core/ConfigCheck.h"

namespace Tools {

namespace {

namespace TR = ShiGuanGame::Scripts::TubeRules;

constexpr int kMaxTubes = ShiGuanGame::Scripts::Model::kMaxShiGuanCount;
constexpr int kCap = TR::kTubeCapacity;
constexpr int kMaxColour = 15;  // four bits per ball in a key
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

struct Tube {
  std::array<int, kCap> balls{};
  int count = 0;
  bool closed = false;

  std::span<const int> View() const { return {balls.data(), static_cast<size_t>(count)}; }
  int Top() const { return TR::TopBallTypeId(View()); }
};

struct Board {
  std::array<Tube, kMaxTubes> tubes{};
  int n = 0;
};

// closed (1 bit) | count (3 bits) | four balls of 4 bits, bottom ball highest.
uint32_t Code(const Tube& t) {
  uint32_t c = (t.closed ? 1u : 0u) << 19 | static_cast<uint32_t>(t.count) << 16;
  for (int k = 0; k < t.count; ++k) c |= static_cast<uint32_t>(t.balls[k]) << (12 - 4 * k);
  return c;
}

Tube Decode(uint32_t c) {
  Tube t;
  t.closed = (c >> 19) & 1u;
  t.count = static_cast<int>((c >> 16) & 7u);
  for (int k = 0; k < t.count; ++k) t.balls[k] = static_cast<int>((c >> (12 - 4 * k)) & 15u);
  return t;
}

struct Key {
  std::array<uint64_t, 4> w{};
  bool operator==(const Key&) const = default;
};

// Sorted tube codes, three per word: the canonical form of a board.
Key Pack(std::array<uint32_t, kMaxTubes> codes, int n) {
  std::sort(codes.begin(), codes.begin() + n);
  Key key;
  for (int i = 0; i < n; ++i) key.w[i / 3] |= static_cast<uint64_t>(codes[i]) << (20 * (i % 3));
  return key;
}

Board Unpack(const Key& key, int n) {
  Board b;
  b.n = n;
  for (int i = 0; i < n; ++i) b.tubes[i] = Decode(static_cast<uint32_t>((key.w[i / 3] >> (20 * (i % 3))) & 0xFFFFFu));
  return b;
}

Key KeyOf(const Board& b) {
  std::array<uint32_t, kMaxTubes> codes{};
  for (int i = 0; i < b.n; ++i) codes[i] = Code(b.tubes[i]);
  return Pack(codes, b.n);
}

uint64_t Hash(const Key& k) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t w : k.w) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return h;
}

struct Node {
  Key key;
  uint32_t parent = kNone;
  uint16_t g = 0;
  uint8_t from = 0;  // the move that reached this board, in the parent's canonical tube order
  uint8_t to = 0;
  uint8_t h = 0;
};

// Open addressing over node indexes; the keys live in the nodes.
class NodeTable {
 public:
  explicit NodeTable(const std::vector<Node>& nodes) : nodes_(nodes) { slots_.assign(1u << 12, kNone); }

  uint32_t Find(const Key& key) const {
    for (size_t s = Hash(key) & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      if (slots_[s] == kNone) return kNone;
      if (nodes_[slots_[s]].key == key) return slots_[s];
    }
  }

  // The node at `index` must already be in the node list.
  void Insert(uint32_t index) {
    if ((size_ + 1) * 10 > slots_.size() * 7) Grow();
    Place(index);
    ++size_;
  }

 private:
  void Place(uint32_t index) {
    size_t s = Hash(nodes_[index].key) & (slots_.size() - 1);
    while (slots_[s] != kNone) s = (s + 1) & (slots_.size() - 1);
    slots_[s] = index;
  }
  void Grow() {
    std::vector<uint32_t> old = std::move(slots_);
    slots_.assign(old.size() * 2, kNone);
    for (uint32_t index : old) {
      if (index != kNone) Place(index);
    }
  }

  const std::vector<Node>& nodes_;
  std::vector<uint32_t> slots_;
  size_t size_ = 0;
};

// A lower bound on the moves left. Every ball above the bottom run of its open tube must move; of
// the bottom runs of one colour in different tubes, all but the longest must move (a colour ends in
// one tube); a tube that holds four of one colour but was never capped needs one lift and landing.
// The run term needs every colour to have exactly four balls, which `fourPerColour` says.
int LowerBound(const Board& b, bool fourPerColour) {
  int bound = 0;
  std::array<int, kMaxColour + 1> runSum{};
  std::array<int, kMaxColour + 1> runMax{};
  for (int i = 0; i < b.n; ++i) {
    const Tube& t = b.tubes[i];
    if (t.closed || t.count == 0) continue;
    int run = 1;
    while (run < t.count && t.balls[run] == t.balls[0]) ++run;
    bound += t.count - run;
    if (run == kCap) ++bound;
    runSum[t.balls[0]] += run;
    runMax[t.balls[0]] = std::max(runMax[t.balls[0]], run);
  }
  if (fourPerColour) {
    for (int c = 0; c <= kMaxColour; ++c) bound += runSum[c] - runMax[c];
  }
  return bound;
}

TR::BoardState ToState(const Board& b) {
  TR::BoardState s;
  for (int i = 0; i < b.n; ++i) {
    s.tubes.emplace_back(b.tubes[i].balls.begin(), b.tubes[i].balls.begin() + b.tubes[i].count);
    s.closed.push_back(b.tubes[i].closed);
  }
  return s;
}

// Canonical position -> tube index of `b`, matching the order Pack gives.
std::array<int, kMaxTubes> CanonicalOrder(const Board& b) {
  std::array<int, kMaxTubes> order{};
  for (int i = 0; i < b.n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.begin() + b.n,
                   [&](int x, int y) { return Code(b.tubes[x]) < Code(b.tubes[y]); });
  return order;
}

class Search {
 public:
  Search(const Board& start, const BallSortOptions& options, bool fourPerColour)
      : start_(start), options_(options), fourPerColour_(fourPerColour), table_(nodes_) {}

  BallSortResult Run() {
    Node root;
    root.key = KeyOf(start_);
    root.h = static_cast<uint8_t>(LowerBound(start_, fourPerColour_));
    nodes_.push_back(root);
    table_.Insert(0);
    const uint32_t goal = options_.search == BallSortSearch::AStar ? RunAStar() : RunBreadthFirst();
    BallSortResult result;
    result.statesExplored = explored_;
    result.statesStored = nodes_.size();
    if (goal != kNone) {
      result.status = BallSortStatus::Solved;
      result.moves = Replay(goal);
      result.minMoves = static_cast<int>(result.moves.size());
    } else {
      result.status = limitHit_ ? BallSortStatus::LimitReached : BallSortStatus::Unsolvable;
    }
    return result;
  }

 private:
  bool IsGoal(const Node& node) const {
    // Every won board has a zero bound, so the full check runs only there.
    return node.h == 0 && TR::IsWon(ToState(Unpack(node.key, start_.n)));
  }

  // Calls `visit(child, from, to)` for every board one whole move away, in canonical tube order.
  template <typename Visit>
  void Expand(const Node& node, Visit&& visit) {
    const Board b = Unpack(node.key, start_.n);
    std::array<uint32_t, kMaxTubes> codes{};
    for (int i = 0; i < b.n; ++i) codes[i] = Code(b.tubes[i]);
    for (int from = 0; from < b.n; ++from) {
      const Tube& source = b.tubes[from];
      if (!TR::CanPopup(source.View(), source.closed)) continue;
      // Equal tubes sit next to each other and give equal children.
      if (from > 0 && codes[from] == codes[from - 1]) continue;
      const int ball = source.Top();
      Tube lifted = source;
      --lifted.count;
      // The put-back always lands; it changes the board only when it caps the tube.
      if (TR::IsUniformAfterLanding(source.View())) {
        Board child = b;
        child.tubes[from].closed = true;
        visit(child, from, from);
      }
      uint32_t lastTarget = kNone;
      for (int to = 0; to < b.n; ++to) {
        if (to == from || codes[to] == lastTarget) continue;
        lastTarget = codes[to];
        const Tube& target = b.tubes[to];
        if (TR::IsImportRefused(target.count, target.Top(), target.closed, ball, false)) continue;
        Board child = b;
        child.tubes[from] = lifted;
        Tube& landed = child.tubes[to];
        landed.balls[landed.count++] = ball;
        if (TR::IsUniformAfterLanding(landed.View())) landed.closed = true;
        visit(child, from, to);
      }
    }
  }

  // Adds or improves the node for `child`; returns its index, or kNone when nothing changed.
  uint32_t Offer(const Board& child, uint32_t parent, int from, int to) {
    const Key key = KeyOf(child);
    const uint16_t g = static_cast<uint16_t>(nodes_[parent].g + 1);
    uint32_t index = table_.Find(key);
    if (index != kNone) {
      if (nodes_[index].g <= g) return kNone;
    } else {
      if (nodes_.size() >= options_.maxStates) {
        limitHit_ = true;
        return kNone;
      }
      Node n;
      n.key = key;
      n.h = static_cast<uint8_t>(LowerBound(child, fourPerColour_));
      nodes_.push_back(n);
      index = static_cast<uint32_t>(nodes_.size() - 1);
      table_.Insert(index);
    }
    Node& n = nodes_[index];
    n.parent = parent;
    n.g = g;
    n.from = static_cast<uint8_t>(from);
    n.to = static_cast<uint8_t>(to);
    return index;
  }

  uint32_t RunAStar() {
    // Buckets by f = g + h, each a stack: among equal f the deepest board comes first. An entry
    // whose g no longer matches its node was superseded by a shorter path and is skipped.
    std::vector<std::vector<std::pair<uint32_t, uint16_t>>> buckets(64);
    auto push = [&](uint32_t index, size_t& lowest) {
      const size_t f = nodes_[index].g + nodes_[index].h;
      if (f >= buckets.size()) buckets.resize(f * 2);
      buckets[f].emplace_back(index, nodes_[index].g);
      lowest = std::min(lowest, f);
    };
    size_t lowest = buckets.size();
    push(0, lowest);
    while (true) {
      while (lowest < buckets.size() && buckets[lowest].empty()) ++lowest;
      if (lowest >= buckets.size()) return kNone;
      const uint32_t index = buckets[lowest].back().first;
      const uint16_t g = buckets[lowest].back().second;
      buckets[lowest].pop_back();
      if (nodes_[index].g != g) continue;
      if (IsGoal(nodes_[index])) return index;
      ++explored_;
      const Node node = nodes_[index];
      Expand(node, [&](const Board& child, int from, int to) {
        const uint32_t c = Offer(child, index, from, to);
        if (c != kNone) push(c, lowest);
      });
    }
  }

  uint32_t RunBreadthFirst() {
    if (IsGoal(nodes_[0])) return 0;
    // Nodes are appended in discovery order, which is the breadth-first order.
    for (uint32_t index = 0; index < nodes_.size(); ++index) {
      ++explored_;
      const Node node = nodes_[index];
      uint32_t goal = kNone;
      Expand(node, [&](const Board& child, int from, int to) {
        if (goal != kNone) return;
        const uint32_t c = Offer(child, index, from, to);
        if (c != kNone && IsGoal(nodes_[c])) goal = c;
      });
      if (goal != kNone) return goal;
    }
    return kNone;
  }

  // Turns the canonical moves of the path into the start board's tube indexes by replaying them
  // through the rules themselves.
  std::vector<std::pair<int, int>> Replay(uint32_t goal) const {
    std::vector<std::pair<int, int>> canonical;
    for (uint32_t i = goal; nodes_[i].parent != kNone; i = nodes_[i].parent) {
      canonical.emplace_back(nodes_[i].from, nodes_[i].to);
    }
    std::reverse(canonical.begin(), canonical.end());
    Board board = start_;
    TR::BoardState state = ToState(board);
    std::vector<std::pair<int, int>> moves;
    for (const auto& [cf, ct] : canonical) {
      const std::array<int, kMaxTubes> order = CanonicalOrder(board);
      const int from = order[cf];
      const int to = order[ct];
      if (!TR::ApplyMove(state, from, to)) throw std::logic_error("ball sort solver: replayed move refused");
      for (int i = 0; i < board.n; ++i) {
        Tube& t = board.tubes[i];
        t.count = static_cast<int>(state.tubes[i].size());
        std::copy(state.tubes[i].begin(), state.tubes[i].end(), t.balls.begin());
        t.closed = state.closed[i];
      }
      moves.emplace_back(from, to);
    }
    if (!TR::IsWon(state)) throw std::logic_error("ball sort solver: replayed path does not win");
    return moves;
  }

  Board start_;
  BallSortOptions options_;
  bool fourPerColour_;
  std::vector<Node> nodes_;
  NodeTable table_;
  uint64_t explored_ = 0;
  bool limitHit_ = false;
};

}  // namespace

BallSortResult SolveBallSort(const TR::BoardState& start, const BallSortOptions& options) {
  BallSortResult result;
  if (start.tubes.size() > static_cast<size_t>(kMaxTubes)) return result;
  Board board;
  board.n = static_cast<int>(start.tubes.size());
  std::map<int, int> colourCount;
  for (int i = 0; i < board.n; ++i) {
    const std::vector<int>& balls = start.tubes[i];
    if (balls.size() > static_cast<size_t>(kCap)) return result;
    Tube& t = board.tubes[i];
    for (int ball : balls) {
      if (ball < 0 || ball > kMaxColour) return result;
      t.balls[t.count++] = ball;
      ++colourCount[ball];
    }
    t.closed = static_cast<size_t>(i) < start.closed.size() && start.closed[i];
  }
  // A cap holds four of one colour and every ball must end under a cap, so a colour whose count
  // is not a multiple of four can never be cleared; a board without balls never sees a cap.
  result.status = BallSortStatus::Unsolvable;
  if (colourCount.empty()) return result;
  bool fourPerColour = true;
  for (const auto& [colour, n] : colourCount) {
    if (n % kCap != 0) return result;
    fourPerColour = fourPerColour && n == kCap;
  }
  return Search(board, options, fourPerColour).Run();
}

BallSortResult SolveBallSort(const ShiGuanGame::Scripts::Model::LevelParamData& level,
                             const BallSortOptions& options) {
  if (level.ShiGuanCount < 0 || level.ShiGuanCount > kMaxTubes) return BallSortResult{};
  return SolveBallSort(TR::BoardFromLevel(level), options);
}

const char* ToString(BallSortStatus status) {
  switch (status) {
    case BallSortStatus::Solved: return "solved";
    case BallSortStatus::Unsolvable: return "unsolvable";
    case BallSortStatus::LimitReached: return "state limit reached";
    case BallSortStatus::InvalidBoard: return "invalid board";
  }
  return "?";
}

std::vector<std::string> ProveBallSortTable(const nlohmann::json& tableRoot, uint64_t budget) {
  namespace M = ShiGuanGame::Scripts::Model;
  constexpr const char* kTable = "ShiGuanGameConfig";
  std::vector<std::string> problems;
  const auto levels = Core::ToRecordMap<M::LevelParamData>(tableRoot.at("main"));
  uint64_t used = 0;
  auto prove = [&](const TR::BoardState& board, const std::string& what) {
    BallSortOptions options;
    options.maxStates = budget > used ? budget - used : 0;
    const BallSortResult r = SolveBallSort(board, options);
    used += r.statesStored;
    if (r.Solved()) return true;
    if (r.status == BallSortStatus::LimitReached)
      problems.push_back(std::string(kTable) + ": the proof ran out of its budget of " + std::to_string(budget) +
                         " boards at " + what + "; nothing after it is proven");
    else
      problems.push_back(std::string(kTable) + " " + what + " cannot be won (" + ToString(r.status) + ")");
    return r.status != BallSortStatus::LimitReached;
  };
  for (const auto& [index, level] : levels) {
    const std::string what = "level " + std::to_string(index);
    const TR::BoardState start = TR::BoardFromLevel(level);
    if (!prove(start, what)) break;
    if (index != 1) continue;
    // A new player meets level 1 through its guide, which plays its own moves first.
    TR::BoardState afterGuide;
    if (!TR::FitsGuide(start, &afterGuide))
      problems.push_back(std::string(kTable) + " level 1 does not fit its guide (lift at tube " +
                         std::to_string(TR::kGuideFromTube + 1) + " and drop on tube " +
                         std::to_string(TR::kGuideToTube + 1) + ", twice)");
    else if (!prove(afterGuide, "level 1 after its guide"))
      break;
  }
  return problems;
}

}  // namespace Tools
