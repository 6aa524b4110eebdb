// campaign: a fresh install played to the last stage that can open, as a player would: it reads
// only the tree dump of the automation driver and answers with taps, drags and swipes on the screen.
// The lobby guide, every game's guide, every level, every stage key. Fails when a stage cannot be
// passed, a level's entry, win panel or return misbehaves, or the stored progress is not complete.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/game_app.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/store.h"
#include "games/ball_sort/Solver.h"
#include "games/maze/MazeRules.h"
#include "tools/lib/progress_check.h"

namespace {

// One object of the dump, with its parent found from the paths (the dump lists depth first).
struct Node {
  // The path is not a unique key: siblings of the same name share it. Links between nodes
  // therefore use positions in Tree::n.
  std::string path, name, sprite, text;
  std::vector<std::string> comps;
  bool visible = false, interactable = false;
  // Alpha stays 1 for an object dumped without a four-part colour, so it counts as opaque.
  float x = 0, y = 0, w = 0, h = 0, turn = 0, flip = 0, alpha = 1;
  bool hasLocal = false;
  float lx = 0, ly = 0;
  // Index into Tree::n, or -1 for a root. Indices stay good while the vector grows, where pointers
  // would not.
  int parent = -1;
  std::vector<int> kids;
  nlohmann::json cells;
  bool Has(const std::string& c) const { return std::find(comps.begin(), comps.end(), c) != comps.end(); }
  std::string Centre() const { return std::to_string(x + w / 2) + " " + std::to_string(y + h / 2); }
};

// A snapshot of one dump. It does not follow the game, so code that has waited or tapped takes a
// new one. The lookups return pointers into n, which are good as long as this tree lives and is
// not assigned anew.
struct Tree {
  std::vector<Node> n;
  explicit Tree(const nlohmann::json& list) {
    // Holds the chain from a root to the object read last. For the paths A, A/B, A/B/C, A/D, the
    // last one pops A/B/C and A/B and finds A on top as its parent. With two siblings both called
    // A/B, children go to the one listed just before them.
    std::vector<int> stack;
    for (const auto& o : list) {
      Node d;
      d.path = o.value("path", "");
      d.name = o.value("name", "");
      d.visible = o.value("visible", false) && o.value("active", false);
      d.sprite = o.value("sprite", "");
      d.text = o.value("text", "");
      d.interactable = o.value("interactable", false);
      d.turn = o.value("turn", 0.f);
      d.flip = o.value("flip", 0.f);
      if (o.contains("color") && o["color"].size() == 4) d.alpha = o["color"][3].get<float>();
      if (o.contains("local")) {
        d.hasLocal = true;
        d.lx = o["local"][0].get<float>();
        d.ly = o["local"][1].get<float>();
      }
      const auto& r = o["rect"];
      d.x = r[0].get<float>(), d.y = r[1].get<float>(), d.w = r[2].get<float>(), d.h = r[3].get<float>();
      for (const auto& c : o["components"]) d.comps.push_back(c.get<std::string>());
      if (o.contains("cells")) d.cells = o["cells"];
      // The path without its last part: "Canvas/HallPanel" gives "Canvas". A path without a slash
      // gives an empty string, and the node stays a root.
      const std::string up = d.path.substr(0, d.path.rfind('/') == std::string::npos ? 0 : d.path.rfind('/'));
      while (!stack.empty() && n[stack.back()].path != up) stack.pop_back();
      if (!up.empty() && !stack.empty()) {
        d.parent = stack.back();
        n[stack.back()].kids.push_back(static_cast<int>(n.size()));
      }
      stack.push_back(static_cast<int>(n.size()));
      n.push_back(std::move(d));
    }
  }
  // With several visible objects of one name the first in dump order wins; null when there is
  // none.
  const Node* Visible(const std::string& name) const {
    for (auto& d : n)
      if (d.visible && d.name == name) return &d;
    return nullptr;
  }
  // Keeps the dump order, which the ball sort player uses to number its tubes.
  std::vector<const Node*> WithComp(const std::string& c, bool visibleOnly = true) const {
    std::vector<const Node*> out;
    for (auto& d : n)
      if (d.Has(c) && (!visibleOnly || d.visible)) out.push_back(&d);
    return out;
  }
  const Node* Kid(const Node& p, const std::string& name) const {
    for (int k : p.kids)
      if (n[k].name == name) return &n[k];
    return nullptr;
  }
  bool Under(const Node& d, const Node& anc) const {
    for (int p = d.parent; p >= 0; p = n[p].parent)
      if (&n[p] == &anc) return true;
    return false;
  }
};

class Campaign {
 public:
  explicit Campaign(app::GameApp& game) : game_(game), drv_(game.world(), game.ui(), nullptr) {}

  Tree Look() { return Tree(drv_.Dump()); }
  void Run(const std::string& step) { drv_.RunLine(step); }
  void Wait(double s) { Run("wait " + std::to_string(s)); }
  void Tap(const Node& d) { Run("tap " + d.Centre()); }

  // Waits for the lobby's touch mask to go down.
  bool Settle(double seconds) {
    // Looks four times a second of game time, so 10 seconds allow 40 looks. A mask that is already
    // down costs no time.
    for (double t = 0; t < seconds; t += 0.25) {
      Tree tr = Look();
      if (!tr.Visible("RayMaskPanel")) return true;
      Wait(0.25);
    }
    return false;
  }
  bool InLobby(const Tree& t) const { return t.Visible("HallPanel") != nullptr; }

  std::vector<std::string> errors;
  int levels = 0, unlocks = 0;
  std::map<std::string, int> perGame;

  bool PlayAll();

 private:
  bool PlayLevel(const std::string& scene);
  bool BallSort();
  bool Maze();
  bool Emoji();
  bool Memory();
  bool Jigsaw();
  bool WaitWin(double seconds);

  app::GameApp& game_;
  app::Driver drv_;
};

// The game's name is the tail of the button's picture: "Sprite/Hall/Hall_Busy_Emoji" gives
// "Emoji". Without a button or with another picture the result is empty, which PlayLevel reports
// as a game it has no player for.
std::string SceneOfCard(const Tree& t, const Node& card) {
  const Node* body = t.Kid(card, "btnBody");
  const std::string pre = "Sprite/Hall/Hall_Busy_";
  if (!body || body->sprite.rfind(pre, 0) != 0) return "";
  return body->sprite.substr(pre.size());
}

// One action per round, then a fresh look: the guide first, then a card, then a key, and a drag of
// the list when none of these is there. True means the whole sweep of drags found nothing more to
// do; whether the progress is complete is checked in main.
bool Campaign::PlayAll() {
  int idleScrolls = 0;
  // The guard counts rounds of all kinds, guide taps and drags included, so a lobby that keeps
  // offering something cannot run for ever.
  for (int guard = 0; guard < 2000; ++guard) {
    Settle(10);
    Tree t = Look();
    if (!InLobby(t)) {
      errors.push_back("not in the lobby between levels");
      return false;
    }
    if (const Node* g = t.Visible("GuidePanel")) {  // the lobby guide: tap through its views
      Tap(*g);
      Wait(0.1);
      continue;
    }
    // The first card not yet won, in view, whose stage is open (no lock cover over it).
    const Node* pick = nullptr;
    for (const Node* card : t.WithComp("GameCard")) {
      const Node* body = t.Kid(*card, "btnBody");
      const Node* done = t.Kid(*card, "objFinished");
      if (!body || (done && done->visible)) continue;
      // The whole button has to lie between 250 and 1900: one at 1750 with a height of 200 ends at
      // 1950 and waits for a drag.
      if (body->y < 250 || body->y + body->h > 1900) continue;
      bool covered = false;
      for (const Node* skin : t.WithComp("StageCardLockSkin"))
        if (skin->parent == card->parent && skin->parent >= 0) covered = true;
      // The card's stage card is its grandparent (StageCard/body/GameCard).
      const Node* body2 = card->parent >= 0 ? &t.n[card->parent] : nullptr;
      // Two steps up from the card. The lock skin is looked for as a child of that stage card
      // here, and as a sibling of the card in the loop above.
      const int stageIdx = body2 ? body2->parent : -1;
      for (const Node* skin : t.WithComp("StageCardLockSkin"))
        if (skin->parent == stageIdx) covered = true;
      if (covered) continue;
      pick = card;
      break;
    }
    if (pick) {
      // Something was found, so the sweep starts over: a win or a key can make cards playable in
      // parts of the list already passed.
      idleScrolls = 0;
      const std::string scene = SceneOfCard(t, *pick);
      Tap(*t.Kid(*pick, "btnBody"));
      Wait(0.2);
      if (!Settle(10)) {
        errors.push_back("the entry of a " + scene + " level never ended");
        return false;
      }
      if (InLobby(Look())) {
        errors.push_back("tapping a " + scene + " card did not enter its level");
        return false;
      }
      if (!PlayLevel(scene)) return false;
      continue;
    }
    // A key ready on an open stage card.
    const Node* unlock = nullptr;
    // There is no break, so with several keys in view the last in dump order is taken; the others
    // get their turn in later rounds.
    for (auto& d : t.n)
      if (d.visible && d.name == "btnUnlock" && d.interactable && d.y > 250 && d.y + d.h < 1900) unlock = &d;
    if (unlock) {
      idleScrolls = 0;
      Tap(*unlock);
      Wait(3.5);
      ++unlocks;
      continue;
    }
    // Further cards come into view by dragging the list: up first, then down.
    if (idleScrolls >= 24) return true;
    // Twelve drags up and twelve down without a find make a full sweep. Reaching 24 is the normal
    // end of the campaign.
    const bool up = idleScrolls < 12;
    Run(up ? "drag 540 1500 540 700 0.15" : "drag 540 600 540 1400 0.15");
    Wait(1.0);
    ++idleScrolls;
  }
  errors.push_back("the campaign did not end");
  return false;
}

bool Campaign::WaitWin(double seconds) {
  for (double t = 0; t < seconds; t += 0.25) {
    if (Look().Visible("WinPanel")) return true;
    Wait(0.25);
  }
  return false;
}

// Starts inside the level and, on success, ends in the lobby with the mask down, as the next round
// of PlayAll expects. The player chosen by the scene name also deals with that game's guide.
bool Campaign::PlayLevel(const std::string& scene) {
  Wait(0.1);
  bool played = false;
  if (scene == "ShiGuan") played = BallSort();
  else if (scene == "Labyrinth") played = Maze();
  else if (scene == "Emoji") played = Emoji();
  else if (scene == "FanPai") played = Memory();
  else if (scene == "Puzzle") played = Jigsaw();
  else errors.push_back("no player for the game " + scene);
  if (!played) {
    // The variable names the file for a dump of the screen, taken while the failed level is still
    // showing.
    if (const char* at = std::getenv("CAMPAIGN_FAIL_DUMP")) Run(std::string("dump ") + at);
    errors.push_back("a " + scene + " level could not be won (level " + std::to_string(levels + 1) + ")");
    return false;
  }
  if (!WaitWin(5)) {
    errors.push_back("no win panel after a " + scene + " level");
    return false;
  }
  ++levels;
  ++perGame[scene];
  Wait(2.5);  // the celebration, then the return button slides in
  const Node* back = nullptr;
  Tree t = Look();
  // The button is searched for again after each new look, since the assignment to t replaces the
  // nodes that an older pointer would refer to.
  for (double s = 0; s < 5 && !(back = t.Visible("ReturnHall")); s += 0.5) {
    Wait(0.5);
    t = Look();
  }
  if (!back) {
    errors.push_back("no return button on the win panel of " + scene);
    return false;
  }
  Tap(*back);
  Wait(0.5);
  if (!Settle(10) || !InLobby(Look())) {
    errors.push_back("the return from " + scene + " did not reach the lobby");
    return false;
  }
  return true;
}

// Ball sort: the tubes' balls from their pictures, bottom first; the solver plans the taps.
bool Campaign::BallSort() {
  Tree t = Look();
  auto tubes = t.WithComp("ShiGuan");
  if (tubes.empty()) return false;
  // Takes a tube's number rather than a node, and looks again for its present position. The
  // numbers match the solver's as long as the same tubes stay visible in the same order.
  auto tap = [&](size_t i) {
    Tree now = Look();
    auto ts = now.WithComp("ShiGuan");
    if (i < ts.size()) Tap(*ts[i]);
  };
  if (t.Visible("GuidePanel")) {
    // The guide wants two moves from the first tube to the third: taps on 0, 2, 0, 2, with the
    // longer wait after each second tap for the ball to land. The board is read afterwards,
    // because these moves have changed it.
    for (int i = 0; i < 4; ++i) {
      tap(i % 2 == 0 ? 0 : 2);
      Wait(i % 2 == 0 ? 0.25 : 1.0);
    }
    t = Look();
    tubes = t.WithComp("ShiGuan");
  }
  ShiGuanGame::Scripts::TubeRules::BoardState board;
  for (const Node* tube : tubes) {
    // Pairs of negated height and colour. Screen y grows downwards, so sorting puts the lowest
    // ball first: 900 and 800 become -900 and -800.
    std::vector<std::pair<float, int>> balls;
    for (int k : tube->kids) {
      const Node& b = t.n[k];
      if (!b.Has("Ball") || !b.visible) continue;
      const auto at = b.sprite.rfind("Ball");
      if (at == std::string::npos) return false;
      // The colour is the number after the last "Ball" in the picture's name: a name ending in
      // "Ball7" gives 7.
      balls.push_back({-b.y, std::stoi(b.sprite.substr(at + 4))});
    }
    std::sort(balls.begin(), balls.end());
    std::vector<int> colours;
    for (auto& [y, c] : balls) colours.push_back(c);
    // A tube is capped when its cap shows: four of a colour sorted at the start are not, until a
    // ball has landed there.
    const Node* cap = t.Kid(*tube, "objCap");
    // The two lists grow together, so entry i of both describes the tube that tap(i) touches.
    board.tubes.push_back(colours);
    board.closed.push_back(cap && cap->visible);
  }
  auto result = Tools::SolveBallSort(board);
  if (!result.Solved()) return false;
  // The whole plan is played without reading the board again. The waits matter: a tap during a
  // running move could be lost and put all later moves out of step.
  for (auto [from, to] : result.moves) {
    tap(static_cast<size_t>(from));
    Wait(0.25);
    tap(static_cast<size_t>(to));
    Wait(0.9);
  }
  return true;
}

// Maze: the walls from the tile cells, the figure and the exit from where they stand; the slide
// rules plan the swipes, one at a time, re-read after every stop.
bool Campaign::Maze() {
  using namespace Labyrinth::Scripts;
  for (int i = 0; i < 8; ++i) {
    Tree t = Look();
    if (!t.Visible("GuidePanel")) break;
    Run("tap 540 1400");
    Wait(0.2);
  }
  for (int swipes = 0; swipes < 300; ++swipes) {
    Tree t = Look();
    if (t.Visible("WinPanel")) return true;
    const Node* tiles = nullptr;
    // Searched with hidden objects included; with several tilemaps the last in dump order supplies
    // the cells.
    for (const Node* d : t.WithComp("Tilemap", false)) tiles = d;
    const Node* role = t.Visible("role");
    const Node* end = t.Visible("objEnd");
    // After a swipe, a missing figure or exit can mean that the level is closing on a win, so the
    // panel gets three seconds. Before the first swipe it is a failure.
    if (!tiles || !role || !end) return swipes > 0 && WaitWin(3);
    // The limits start far outside on the wrong side, so the first cell read replaces all four.
    int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
    for (auto& c : tiles->cells) {
      int x = c["cell"][0], y = c["cell"][1];
      minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
    MazeRules::PaintedMap map;
    // Cells may have negative coordinates while the map counts from 0. With x from -3 to 4 the
    // width is 8, and cell -3 becomes column 0.
    map.leftDown = {minX, minY, 0};
    map.Resize(maxX - minX + 1, maxY - minY + 1);
    for (auto& c : tiles->cells) {
      const std::string name = c["tile"];
      if (name.find("Wall") != std::string::npos) map.Name(c["cell"][0].get<int>() - minX, c["cell"][1].get<int>() - minY) = name;
    }
    // One local unit is one cell. The small addition keeps a figure at 2.995 in cell 3 instead of
    // 2. Floor is needed for negative positions: -1.5 belongs to cell -2, where a plain cast would
    // give -1.
    const int rx = static_cast<int>(std::floor(role->lx + 0.01f)) - minX, ry = static_cast<int>(std::floor(role->ly + 0.01f)) - minY;
    const int ex = static_cast<int>(std::floor(end->lx)) - minX, ey = static_cast<int>(std::floor(end->ly)) - minY;
    if (!map.Inside(rx, ry) || !map.Inside(ex, ey)) return false;
    if (rx == ex && ry == ey) return WaitWin(3);
    // The start is where the figure stands now, not where the level began, so the plan fits the
    // present position. Both marks are set after the walls and replace whatever name the cell had.
    map.Name(rx, ry) = MazeRules::kStartTile;
    map.Name(ex, ey) = MazeRules::kEndTile;
    auto grid = MazeRules::BuildGrid(map);
    MazeRules::AllMapGridSetNeighbor(*grid);
    if (!grid->StartGrid) return false;
    auto plan = MazeRules::SolveSwipes(*grid->StartGrid);
    if (!plan.reachable || plan.swipes.empty()) return false;
    // The rest of the plan is dropped; the next round makes a new one from the cell the figure
    // really reached.
    const Dir d = plan.swipes.front();
    Run(std::string("swipe ") + (d == Dir::Left ? "left" : d == Dir::Right ? "right" : d == Dir::Up ? "up" : "down"));
    // The slide runs cell by cell: wait until the figure stands still.
    float px = -1e9f, py = -1e9f;
    // Two equal readings a tenth of a second apart count as standing still, with at most 6 seconds
    // of waiting. The first reading cannot match, since px and py start at an impossible position.
    for (int k = 0; k < 60; ++k) {
      Wait(0.1);
      Tree now = Look();
      const Node* r = now.Visible("role");
      if (!r || (r->lx == px && r->ly == py)) break;
      px = r->lx, py = r->ly;
    }
  }
  return false;
}

// Find the emoji: the target row's pictures, then the card showing each.
bool Campaign::Emoji() {
  for (int i = 0; i < 2; ++i) {
    Tree t = Look();
    const Node* click = t.Visible("Click");
    if (!click || !t.Visible("GuidePanelObj")) break;
    Tap(*click);
    Wait(0.3);
  }
  Tree t = Look();
  // Targets are kept as picture names, not nodes, because the cards are read again before each
  // tap. A picture asked for twice appears twice.
  std::vector<std::string> targets;
  for (auto& d : t.n)
    if (d.name == "TargetSlot" && d.visible)
      for (int k : d.kids)
        if (t.n[k].visible && !t.n[k].sprite.empty()) targets.push_back(t.n[k].sprite);
  if (targets.empty()) return false;
  for (const std::string& target : targets) {
    Tree now = Look();
    const Node* found = nullptr;
    for (const Node* card : now.WithComp("EmojiCard")) {
      // Cards that no longer take taps are passed over, so a repeated target goes on to the next
      // card with that picture.
      if (!card->interactable) continue;
      const Node* img = now.Kid(*card, "image");
      if (img && img->sprite == target) {
        found = card;
        break;
      }
    }
    if (!found) return false;
    Tap(*found);
    Wait(0.4);
  }
  return true;
}

// Memory cards: the pictures while the cards lie face up, then the cards of each asked picture.
bool Campaign::Memory() {
  {
    Tree t = Look();
    if (const Node* g = t.Visible("GuidePanel"))
      for (int i = 0; i < 4; ++i) {
        Tap(*g);
        Wait(0.2);
      }
  }
  // Filled while the cards are face up and used once they lie face down. Card names are the keys,
  // so they have to differ within a level.
  std::map<std::string, std::string> seen;  // card name -> picture
  std::string answered;
  // Counts the short waits of this loop alone, about 2400 looks; the time spent tapping cards
  // comes on top.
  for (double clock = 0; clock < 240; clock += 0.1) {
    Tree t = Look();
    if (t.Visible("WinPanel")) return true;
    auto cards = t.WithComp("Card");
    // True when the background picture ends in "_Front". The icon is handed out separately and
    // stays empty while it is hidden or at most half opaque, so a card can be face up without its
    // picture being known yet.
    auto face = [&](const Node& card, std::string* pic) {
      const Node* body = t.Kid(card, "scaleBody");
      const Node* bg = body ? t.Kid(*body, "imgBG") : nullptr;
      const Node* icon = body ? t.Kid(*body, "imgIcon") : nullptr;
      if (pic) *pic = icon && icon->visible && icon->alpha > 0.5f ? icon->sprite : "";
      return bg && bg->sprite.size() > 6 && bg->sprite.compare(bg->sprite.size() - 6, 6, "_Front") == 0;
    };
    // A card still turning over shows neither face yet.
    const bool turning = std::any_of(cards.begin(), cards.end(), [&](const Node* c) {
      const Node* body = t.Kid(*c, "scaleBody");
      return c->flip != 0 || (body && body->flip != 0);
    });
    // The test for an empty list is needed because all_of and none_of are both true for no cards,
    // which would make an empty table look face up and face down at once.
    const bool allFront = !turning && !cards.empty() && std::all_of(cards.begin(), cards.end(), [&](const Node* c) { return face(*c, nullptr); });
    const bool allBack = !turning && !cards.empty() && std::none_of(cards.begin(), cards.end(), [&](const Node* c) { return face(*c, nullptr); });
    if (t.Visible("memoryHint") && allFront) {
      // Rebuilt on each look while the faces show, so pictures of an earlier deal do not linger
      // and an icon that fades in late is still caught.
      seen.clear();
      for (const Node* c : cards) {
        std::string pic;
        face(*c, &pic);
        if (!pic.empty()) seen[c->name] = pic;
      }
      answered.clear();
    } else if (const Node* hint = t.Visible("imgTargetHint"); hint && t.Visible("targetHint") && allBack && !seen.empty() &&
                                                                answered != hint->sprite + std::to_string(seen.size())) {
      answered = hint->sprite + std::to_string(seen.size());
      for (const Node* c : cards) {
        auto it = seen.find(c->name);
        if (it == seen.end() || it->second != hint->sprite) continue;
        if (const Node* btn = t.Kid(*c, "btnBody")) Tap(*btn);
        Wait(0.35);
      }
      // With nothing remembered, the question branch stays shut until the cards have been shown
      // face up again, so one hint is not answered twice.
      seen.clear();
      continue;
    }
    Wait(0.1);
  }
  return false;
}

// Jigsaw: each fragment of the bar (or the guide's one) dragged onto its slot of the same name and
// tapped round until it lies at the slot's turn.
bool Campaign::Jigsaw() {
  Wait(0.2);
  auto slotOf = [](const Tree& t, const std::string& name) -> const Node* {
    // A fragment and its slot share a name; the "/Top/" in the path tells the slot from the
    // fragment.
    for (auto& d : t.n)
      if (d.name == name && d.path.find("/Top/") != std::string::npos && d.path.rfind("Canvas/", 0) == 0) return &d;
    return nullptr;
  };
  auto fragOf = [](const Tree& t, const std::string& name) -> const Node* {
    for (auto& d : t.n)
      if (d.name == name && d.visible && d.Has("BoxCollider2D") && d.path.find("/Top/") == std::string::npos &&
          d.path.rfind("Canvas/", 0) == 0)
        return &d;
    return nullptr;
  };
  Tree t = Look();
  std::vector<std::string> names;
  // In the guide the movable piece itself carries the GuidePanel component and a collider. If
  // there is one, the bar is left alone and just that piece is placed.
  for (const Node* g : t.WithComp("GuidePanel"))
    if (g->Has("BoxCollider2D")) names.push_back(g->name);
  if (names.empty())
    for (auto& d : t.n)
      if (d.visible && d.parent >= 0 && t.n[d.parent].name == "Bottom" && d.path.rfind("Canvas/", 0) == 0) names.push_back(d.name);
  if (names.empty()) return false;
  for (const std::string& name : names) {
    Wait(0.5);  // the bar closes up behind the fragment taken last
    Tree now = Look();
    if (now.Visible("WinPanel")) return true;
    const Node* frag = fragOf(now, name);
    const Node* slot = slotOf(now, name);
    // A piece that cannot be found is passed over; the wait for the win panel at the end decides
    // whether the level was solved.
    if (!frag || !slot) continue;
    // A fragment is grabbed inside its outline (its corners are the "Points"), near its pivot: the
    // middle of its box can lie on a triangle's long edge.
    auto pivot = [&](const Node& d) -> std::pair<float, float> {
      const Node* pts = now.Kid(d, "Points");
      return pts ? std::pair{pts->x, pts->y} : std::pair{d.x + d.w / 2, d.y + d.h / 2};
    };
    auto inside = [&](const Node& d) -> std::pair<float, float> {
      auto [px, py] = pivot(d);
      const Node* pts = now.Kid(d, "Points");
      if (!pts || pts->kids.empty()) return {px, py};
      float cx = 0, cy = 0;
      // The mean of the corner points' middles. The grip lies 60 percent of the way from the pivot
      // to it: pivot (100, 100) and mean (200, 150) give (160, 130).
      for (int k : pts->kids) cx += now.n[k].x + now.n[k].w / 2, cy += now.n[k].y + now.n[k].h / 2;
      cx /= pts->kids.size(), cy /= pts->kids.size();
      return {px + 0.6f * (cx - px), py + 0.6f * (cy - py)};
    };
    // The drop snaps the fragment onto the slot under the finger: drop well inside the slot.
    auto [gx, gy] = inside(*frag);
    auto [sx, sy] = inside(*slot);
    Run("drag " + std::to_string(gx) + " " + std::to_string(gy) + " " + std::to_string(sx) + " " + std::to_string(sy) + " 0.15");
    Wait(0.3);
    for (int taps = 0; taps < 8; ++taps) {
      // Both turns are read again after each tap, and the loop stops as soon as they agree. Eight
      // taps bound a piece that does not come round.
      Tree after = Look();
      if (after.Visible("WinPanel")) return true;
      const Node* f = fragOf(after, name);
      const Node* s = slotOf(after, name);
      if (!f || !s) break;
      // Adding half a degree before the remainder accepts small errors on both sides of a full
      // circle: 359.8 against 0 gives 360.3, which wraps to 0.3 and matches. A quarter turn off
      // gives 90.5 and needs another tap.
      const float diff = std::fmod(std::fabs(f->turn - s->turn) + 0.5f, 360.f);
      if (diff < 1.f) break;
      Tap(*f);
      Wait(0.3);
    }
  }
  return WaitWin(3);
}

}  // namespace

int main(int argc, char** argv) {
  app::Options opt;
  opt.headless = true;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data-dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--seed" && i + 1 < argc) opt.seed = std::stoull(argv[++i]);
    else {
      std::fprintf(stderr, "usage: campaign [--data-dir DIR] [--seed N]\n");
      return 2;
    }
  }
  // Without --data-dir the run uses a temporary folder named after the process id, so parallel
  // runs do not share one, and deletes it at the end.
  const bool own = dir.empty();
  if (own) dir = (std::filesystem::temp_directory_path() / ("mindloft-campaign-" + std::to_string(::getpid()))).string();
  // This also empties a folder given with --data-dir, so it must not hold anything worth keeping.
  // Its new contents stay there after the run.
  std::filesystem::remove_all(dir);  // a fresh install
  opt.dataDir = dir;
  engine::Log::SetEcho(false);
  // Failure is the starting value, so an exception leaves the right exit code.
  int rc = 1;
  try {
    const auto started = std::chrono::steady_clock::now();
    app::GameApp game(opt);
    game.Boot();
    game.world().Frames(30);
    Campaign c(game);
    const bool ended = c.PlayAll();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The complete progress: every stage but the teaser open, finished, every game of it won.
    auto content = nlohmann::json::parse(Core::ZefGL::ResMgr().Load<Core::TextAsset>("GameConfig/StageContentConfig.json")->text);
    // Stage ids count from 1 and the last is the teaser: six entries give open = 5 and the teaser
    // id 6.
    const int open = static_cast<int>(content.size()) - 1;
    const std::string stored = engine::SettingsStore::Current().GetString("AllStageProgressData", "");
    std::vector<std::string> errors = c.errors;
    for (auto& e : tools::CheckStageProgress(stored, static_cast<int>(content.size()))) errors.push_back(e);
    // Parsing without exceptions: unreadable text gives a value that is no array, so nothing
    // counts as won and the loops below report each game as missing.
    auto list = nlohmann::json::parse(stored.empty() ? "[]" : stored, nullptr, false);
    std::map<int, std::set<std::string>> won;
    std::set<int> finished;
    if (list.is_array())
      for (auto& e : list) {
        const int id = e.value("StageID", 0);
        if (e.value("isFinish", false)) finished.insert(id);
        for (auto& g : e.value("finishedGame", nlohmann::json::array())) won[id].insert(g.get<std::string>());
      }
    int expected = 0;
    for (int id = 1; id <= open; ++id)
      for (auto& g : content[std::to_string(id)]["AllTrain"]) {
        // One level is expected per game of a stage. Comparing this with the levels played also
        // catches a level that was played twice or stored without being played.
        ++expected;
        if (!won[id].count(g.get<std::string>()))
          errors.push_back("stage " + std::to_string(id) + ": " + g.get<std::string>() + " not won");
      }
    // Stops before the last open stage, which therefore need not be marked finished; its games are
    // still checked above.
    for (int id = 1; id < open; ++id)
      if (!finished.count(id)) errors.push_back("stage " + std::to_string(id) + " not finished");
    // Asks count first, because the index operator would add an empty entry for the teaser.
    if (won.count(open + 1) && !won[open + 1].empty()) errors.push_back("the teaser stage holds wins");
    if (!ended) errors.push_back("the campaign stopped early");
    for (auto& e : errors) std::printf("ERROR %s\n", e.c_str());
    std::printf("campaign: %d levels played (%d expected), %zu of %d stages finished, %d keys tapped, %.0f s on the 60 Hz clock, %.1f s wall\n",
                c.levels, expected, finished.size(), open, c.unlocks, game.world().time().frameCount / 60.0, wall);
    for (auto& [g, k] : c.perGame) std::printf("  %s %d\n", g.c_str(), k);
    rc = errors.empty() && c.levels == expected ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "campaign: %s\n", e.what());
  }
  // The game was destroyed on leaving the try block, so it no longer uses the folder removed here.
  if (own) std::filesystem::remove_all(dir);
  return rc;
}
