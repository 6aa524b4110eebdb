/*
 * Builds a jigsaw level from a PuzzleLayout and runs it. BuildLevelTemplate makes a root with
 * slots in Top, fragments in the Bottom bar and empty Center and Drag containers. At Start the
 * manager picks the level's style, dims the slots and enables the fragments, or in edit mode only
 * gathers the snap markers. During play a hint moves a bar fragment to its slot's place and into
 * Center. CurrentLayout reads moved slots back into a layout. Slots and fragments are matched by
 * index for pictures and by name for hints, so both lists must keep the same order.
 */
#include "games/jigsaw/LevelEditMgr.h"

#include <cmath>

#include "core/ResMgr.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "engine/world2d/collider2d.h"
#include "games/jigsaw/Frament.h"
#include "games/jigsaw/GameMgr.h"
#include "games/jigsaw/GuidePanel.h"
#include "games/jigsaw/LobbyLink.h"
#include "games/jigsaw/PuzzleRules.h"
#include "games/jigsaw/PuzzleView.h"
#include "games/jigsaw/TangramPieces.h"

namespace PuzzleGame::Scripts {

LevelEditMgr* LevelEditMgr::instance = nullptr;
ChangeStyle* ChangeStyle::cs = nullptr;

namespace {

namespace ui = engine::ui;

engine::Image* ImageOf(engine::GameObject* go) { return go ? go->GetComponent<engine::Image>() : nullptr; }

// Two positions this close are the same place (float positions pass through matrices).
constexpr float kSamePlace = 0.001f;

// Style 2 and piece 3 give "Sprite/Puzzle/Puzzle_Style2_3". A missing picture gives null, which
// ApplyStyle takes as a sign to keep the old one.
engine::SpritePtr StyleSprite(int style, int i) {
  const std::string path = "Sprite/Puzzle/Puzzle_Style" + std::to_string(style) + "_" + std::to_string(i);
  if (!Core::ZefGL::ResMgr().Has<engine::Sprite>(path)) return nullptr;
  return Core::ZefGL::ResMgr().Load<engine::Sprite>(path);
}

// A piece's overlap box and its snap markers, scaled from the picture's own size to the element's.
void AddCore(engine::GameObject* go, int piece, engine::Vec2 size, engine::Vec2 pivot, bool trigger) {
  auto* box = go->AddComponent<engine::BoxCollider2D>();
  if (piece < kPieceCount) {
    CoreBox core = CoreOf(piece, pivot, size);
    box->offset = core.offset;
    box->size = core.size;
  } else {
    box->size = {kCoreSize, kCoreSize};
  }
  box->isTrigger = trigger;
}

// The group is made even when hidden, because CurrentLayout and GetAllPoints reach the markers
// through it as child 1 of a slot.
void AddPoints(engine::GameObject* go, const std::vector<engine::Vec2>& points, bool show) {
  auto* group = ui::Rect("Points", go, {0, 0}, {0, 0});
  for (size_t k = 0; k < points.size(); ++k) {
    auto* p = ui::Rect("Point" + std::to_string(k), group, points[k], {18, 18});
    if (show) ui::AddImage(p, nullptr, {1, 0.35f, 0.45f, 0.9f}, false);
  }
  group->SetActive(show);
}

// Corners come in the picture's native units and are stretched to the element: a corner at x 40 of
// a 200 wide picture lands at 20 in a 100 wide element.
std::vector<engine::Vec2> DefaultSnaps(int piece, engine::Vec2 size, engine::Vec2 pivot) {
  std::vector<engine::Vec2> out;
  if (piece >= kPieceCount) return out;
  engine::Vec2 native = PieceSize(piece);
  for (engine::Vec2 c : PieceCorners(piece, pivot)) out.push_back({c.x * size.x / native.x, c.y * size.y / native.y});
  return out;
}

}  // namespace

engine::GameObject* FindSlot(const LevelEditMgr& mgr, const std::string& name) {
  if (!mgr.Top) return nullptr;
  for (auto& s : mgr.Top->children())
    if (s->name() == name) return s.get();
  return nullptr;
}

// The root is inactive while it is filled and switched on last, when the manager's fields,
// containers and children are in place. Child order matters: Label, Points, Edge under a slot and
// Rotate, Points under a fragment are later reached by index.
engine::GameObject* BuildLevelTemplate(const PuzzleLayout& layout, int level, engine::GameObject* parent, bool editMode) {
  auto* root = ui::Stretch("puzzle_level" + std::to_string(level), parent);
  root->SetActive(false);
  auto* mgr = root->AddComponent<LevelEditMgr>();
  mgr->levelIndex = level;
  mgr->editMode = editMode;
  mgr->layout = layout;
  mgr->Top = ui::Stretch("Top", root);
  auto* bar = ui::Rect("Bottom", root, {0, -640}, {1000, 260});
  auto* barImg = ui::AddImage(bar, Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Puzzle/Puzzle_Bar"), {1, 1, 1, 1}, false);
  barImg->SetType(engine::Image::Type::Sliced);
  auto* row = bar->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 32;  // room for a piece the bar shows turned
  auto* barBox = bar->AddComponent<engine::BoxCollider2D>();
  barBox->FitToRect();
  mgr->Bottom = bar;
  mgr->Center = ui::Stretch("Center", root);
  mgr->Drag = ui::Stretch("Drag", root);
  auto rotateSprite = Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Puzzle/Puzzle_Rotate");

  for (size_t i = 0; i < layout.top.size(); ++i) {
    const SlotLayout& s = layout.top[i];
    const int piece = static_cast<int>(i);
    auto* slot = ui::Rect(s.name, mgr->Top.get(), s.pos, s.size);
    slot->transform().SetPivot(s.pivot);
    slot->transform().SetLocalPosition({s.pos.x, s.pos.y, 0});
    slot->transform().SetLocalEulerAngles({0, 0, s.turn});
    slot->transform().SetLocalScale({s.scale.x, s.scale.y, 1});
    auto* img = ui::AddImage(slot, StyleSprite(0, piece), {1, 1, 1, 1}, true);
    // Only the piece's own outline takes the finger, not its whole box.
    img->SetAlphaHitTestMinimumThreshold(0.5f);
    AddCore(slot, piece, s.size, s.pivot, false);
    // The label marks the middle of the piece's area: a finger there is over the slot.
    engine::Vec2 mid{};
    if (piece < kPieceCount) {
      engine::Vec2 c = PieceCentroid(piece, s.pivot), native = PieceSize(piece);
      mid = {c.x * s.size.x / native.x, c.y * s.size.y / native.y};
    }
    auto* label = ui::Rect("Label", slot, mid, {160, 60});
    ui::AddText(label, s.name, 40, engine::Color::RGB8(61, 53, 87));
    label->transform().SetEulerAngles({0, 0, 0});  // read upright whatever the slot's turn
    label->SetActive(editMode);
    AddPoints(slot, s.snaps.empty() ? DefaultSnaps(piece, s.size, s.pivot) : s.snaps, editMode);
    ui::Rect("Edge", slot, {0, 0}, s.size);
    if (editMode) {
      auto* f = slot->AddComponent<Frament>();
      f->leveleditmgr = mgr;
      // Child 0 is the label, which in the editor doubles as the slot's rotate button.
      auto* turn = slot->GetChild(0)->AddComponent<engine::Button>();
      turn->onClick.Add([f] { f->RotateFragment(); });
    }
  }
  for (size_t i = 0; i < layout.bottom.size(); ++i) {
    const FragmentLayout& fl = layout.bottom[i];
    const int piece = static_cast<int>(i);
    auto* frag = ui::Rect(fl.name, bar, {0, 0}, fl.size);
    frag->transform().SetPivot(fl.pivot);
    frag->transform().SetLocalEulerAngles({0, 0, fl.turn});
    frag->transform().SetLocalScale({fl.scale.x, fl.scale.y, 1});
    ui::AddImage(frag, StyleSprite(0, piece), {1, 1, 1, 1}, true);
    AddCore(frag, piece, fl.size, fl.pivot, true);
    // The rotate control sits in the middle of the piece's area.
    engine::Vec2 at{};
    if (piece < kPieceCount) {
      engine::Vec2 c = PieceCentroid(piece, fl.pivot), native = PieceSize(piece);
      at = {c.x * fl.size.x / native.x, c.y * fl.size.y / native.y};
    }
    auto* control = ui::Rect("Rotate", frag, at, {88, 88});
    ui::AddImage(control, rotateSprite, {1, 1, 1, 1}, true);
    auto* button = control->AddComponent<engine::Button>();
    AddPoints(frag, DefaultSnaps(piece, fl.size, fl.pivot), false);
    // The guided fragment gets two click listeners, and the id of the second is kept so that
    // RotateFragment can remove it on the first tap.
    if (layout.guide) {
      auto* g = frag->AddComponent<GuidePanel>();
      g->leveleditmgr = mgr;
      button->onClick.Add([g] { g->RotateFragment(); });
      g->guideTap = button->onClick.Add([g] { g->Guide5To6(); });
    } else {
      auto* f = frag->AddComponent<Frament>();
      f->leveleditmgr = mgr;
      // In play the component stays off until Start enables it.
      f->SetEnabled(editMode);
      button->onClick.Add([f] { f->RotateFragment(); });
    }
  }
  root->SetActive(true);
  return root;
}

void LevelEditMgr::Awake() { instance = this; }

// The shared pointer is cleared only by its current holder, so an old level destroyed after a new
// one woke does not wipe the new one's.
void LevelEditMgr::OnDestroy() {
  subs_.Clear();
  if (instance == this) instance = nullptr;
}

// Order matters: hints are subscribed in both modes, the editor then stops, and the style is
// applied before the guide leaves, so a guided level is styled but not dimmed here.
void LevelEditMgr::Start() {
  if (!puzzleview) puzzleview = PuzzleView::instance;
  subs_.On(Core::Bus::Sys, Core::EGameLife::OnUseProp, this, &LevelEditMgr::OnUseProp);
  if (editMode) {
    GetAllPoints();
    return;
  }
  LobbyLink::OpenButtonBar();
  auto config = Mgr::ConfigMgr::Ins().GetConfig();
  auto* game = Mgr::GameMgr::Ins;
  // A level without a row keeps the default parameters, that is style 0.
  if (auto it = config.find(game ? game->CurLevelIndex() : levelIndex); it != config.end()) curLevelParam = it->second;
  ApplyStyle(curLevelParam.SkinStyleID);
  if (game && game->IsGuide()) return;
  blaken();
  for (auto& f : Bottom->children())
    if (auto* frag = f->GetComponent<Frament>(); frag && !frag->enabled()) frag->SetEnabled(true);
  // Level 1 gets no clone here; GuidePanel makes one in its own Start.
  if ((game ? game->CurLevelIndex() : levelIndex) != 1)
    if (auto* view = puzzleview.get()) view->CloneBlackPuzzle(Top.get());
}

// Only the index ties fragment to slot, so the bar must still hold its fragments in layout order;
// once one has left, the later ones would take the pictures of their neighbours.
void LevelEditMgr::ApplyStyle(int style) {
  for (int i = 0; i < Bottom->childCount(); ++i) {
    auto sprite = StyleSprite(style, i);
    if (!sprite) continue;
    if (auto* img = ImageOf(Bottom->GetChild(i))) img->SetSprite(sprite);
    if (i < Top->childCount())
      if (auto* img = ImageOf(Top->GetChild(i))) img->SetSprite(sprite);
  }
}

// Turns slots into faint silhouettes at a tenth of full opacity, hides label and markers and shows
// the Edge child. The count test is there because all three children are touched.
void LevelEditMgr::blaken() {
  for (auto& slot : Top->children()) {
    if (auto* img = ImageOf(slot.get())) img->SetColor({0, 0, 0, 0.1f});
    if (slot->childCount() > 2) {
      slot->GetChild(0)->SetActive(false);
      slot->GetChild(1)->SetActive(false);
      slot->GetChild(2)->SetActive(true);
    }
  }
  for (auto& f : Bottom->children())
    if (f->childCount() > 0) f->GetChild(0)->SetActive(false);
}

// Hint: takes the first fragment in the bar, frees the slot of the same name, and flies the
// fragment there in 0.4 seconds.
void LevelEditMgr::OnUseProp(const Core::Payload& obj) {
  const auto& reply = obj.Get<0, Core::UsePropReply>();
  engine::World::Current().scheduler().StopAllRoutines(this);
  // The prop is spent only when the hint places a fragment.
  if (!Bottom || Bottom->childCount() == 0) {
    if (reply) reply(false);
    return;
  }
  if (reply) reply(true);
  engine::GameObject* f = Bottom->GetChild(0);
  engine::Ref<engine::GameObject> fr(f);
  for (auto& slotPtr : Top->children()) {
    engine::GameObject* slot = slotPtr.get();
    if (slot->name() != f->name()) continue;
    const engine::Vec3 at = slot->transform().position();
    // A copy of the list is walked, since SendToBar can change Center's children under the loop.
    std::vector<engine::Ref<engine::GameObject>> onBoard;
    for (auto& c : Center->children()) onBoard.emplace_back(c.get());
    for (auto& other : onBoard) {
      if (!other) continue;
      engine::Vec3 d = other->transform().position() - at;
      if (d.x * d.x + d.y * d.y + d.z * d.z < kSamePlace * kSamePlace)
        if (auto* pushed = other->GetComponent<Frament>()) pushed->SendToBar();
    }
    auto* box = f->GetComponent<engine::Collider2D>();
    // The box is off during the flight so that the fragment touches nothing it passes; landing
    // turns it on again.
    if (box) box->SetEnabled(false);
    const engine::Vec3 slotScale = slot->transform().localScale();
    // The fragment travels at 0.4 scale, set again on each update, and takes the slot's scale on
    // landing. The callbacks hold a Ref because it may be destroyed on the way.
    engine::DOMove(f, at, 0.4f)
        ->OnUpdate([fr] {
          if (fr) fr->transform().SetLocalScale({0.4f, 0.4f, 1});
        })
        .OnComplete([this, fr, slotScale] {
          if (!fr) return;
          if (auto* c = fr->GetComponent<engine::Collider2D>()) c->SetEnabled(true);
          if (fr->childCount() > 0) fr->GetChild(0)->SetActive(true);
          fr->transform().SetLocalScale(slotScale);
          if (auto* frag = fr->GetComponent<Frament>()) frag->KeepControlUpright();
          auto* view = puzzleview.get();
          if (!view) return;
          view->UpdateAlaredtBlackRect();
          if (Bottom->childCount() <= 1) view->StartCount(this, [view] { view->UpdateAlaredtBlackRect(); });
        });
    // Pivot, size and angle are the slot's from the start, so only position and scale are left to
    // settle. The pivot must match, or equal positions would not mean equal places.
    f->transform().SetPivot(slot->transform().pivot());
    f->transform().SetSizeDelta(slot->transform().sizeDelta());
    f->transform().SetLocalScale({0.4f, 0.4f, 1});
    f->transform().SetEulerAngles(slot->transform().eulerAngles());
    if (auto* frag = f->GetComponent<Frament>()) frag->KeepControlUpright();
  }
  f->SetParent(Center.get(), true);
}

// Each fragment gets a random whole number of turn steps, so its right angle stays reachable by
// taps on the control.
void LevelEditMgr::RandomBottomFrament() {
  for (auto& f : Bottom->children()) {
    engine::Vec3 e = f->transform().localEulerAngles();
    f->transform().SetLocalEulerAngles({e.x, e.y, Rules::kTurnStep * static_cast<float>(Core::Util::Random(1, 9))});
    if (auto* frag = f->GetComponent<Frament>()) frag->KeepControlUpright();
  }
  if (auto* row = Bottom->GetComponent<engine::HorizontalLayoutGroup>()) row->SetEnabled(true);
}

void LevelEditMgr::GetAllPoints() {
  AllFramentPointsPos.clear();
  for (auto& slot : Top->children())
    if (slot->childCount() > 1)
      for (auto& p : slot->GetChild(1)->children()) AllFramentPointsPos.emplace_back(p.get());
}

// Starts from the stored layout, so names, the guide flag and the whole bottom list stay as they
// were; just the slots are read from the scene.
PuzzleLayout LevelEditMgr::CurrentLayout() const {
  PuzzleLayout out = layout;
  for (size_t i = 0; i < out.top.size() && static_cast<int>(i) < Top->childCount(); ++i) {
    engine::GameObject* slot = Top->GetChild(static_cast<int>(i));
    engine::Vec3 p = slot->transform().localPosition();
    // A negative angle is lifted by a full turn and then rounded to the nearest step: -45 becomes
    // 315, and a slightly drifted 44.98 is written as 45.
    float turn = std::fmod(slot->transform().localEulerAngles().z, 360.f);
    if (turn < 0) turn += 360;
    // Positions keep two decimals, so 12.3456 is saved as 12.35.
    out.top[i].pos = {std::round(p.x * 100) / 100, std::round(p.y * 100) / 100};
    out.top[i].turn = std::round(turn / Rules::kTurnStep) * Rules::kTurnStep;
    out.top[i].size = slot->transform().sizeDelta();
    out.top[i].scale = slot->transform().localScale().xy();
    out.top[i].pivot = slot->transform().pivot();
    out.top[i].snaps.clear();
    if (slot->childCount() > 1)
      for (auto& pt : slot->GetChild(1)->children()) out.top[i].snaps.push_back(pt->transform().localPosition().xy());
  }
  return out;
}

void ChangeStyle::Start() {
  cs = this;
  if (!leveleditmgr) leveleditmgr = LevelEditMgr::instance;
}

void ChangeStyle::OnDestroy() {
  if (cs == this) cs = nullptr;
}

void ChangeStyle::Change() {
  // With five styles, index 4 wraps to 0.
  index = index >= Model::kSkinStyleCount - 1 ? 0 : index + 1;
  auto* mgr = leveleditmgr ? leveleditmgr.get() : LevelEditMgr::instance;
  if (!mgr) return;
  mgr->ApplyStyle(index);
  // Undoes the dimming of blaken so the new pictures can be seen in full.
  for (auto& slot : mgr->Top->children())
    if (auto* img = ImageOf(slot.get())) img->SetColor({1, 1, 1, 1});
}

void ChangeStyle::blaken() {
  auto* mgr = leveleditmgr ? leveleditmgr.get() : LevelEditMgr::instance;
  if (mgr) mgr->blaken();
}

}  // namespace PuzzleGame::Scripts
