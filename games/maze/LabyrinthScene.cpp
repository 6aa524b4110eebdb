/*
 * Builds the maze scene and, separately, the object tree of one level. BuildLabyrinthScene makes
 * the managers, the swipe target and the guide, but leaves the board root empty.
 * InstantiateBattleArea later fills that root from a loaded map. Both connect their parts first
 * and activate them last, so that hooks find their references set.
 */
#include "games/maze/LabyrinthScene.h"

#include "core/BasePanel.h"
#include "core/GuideBubble.h"
#include "core/GameScene.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"
#include "engine/world2d/camera.h"
#include "engine/world2d/line_renderer.h"
#include "engine/world2d/sprite_renderer.h"
#include "engine/world2d/tilemap.h"
#include "games/maze/BattleArea.h"
#include "games/maze/GameMgr.h"
#include "games/maze/GuidePanel.h"
#include "games/maze/HintPath.h"
#include "games/maze/InputMgr.h"
#include "games/maze/LevelMap.h"
#include "games/maze/Main.h"
#include "games/maze/MapEditor.h"
#include "games/maze/MovePath.h"
#include "games/maze/Role.h"
#include "games/maze/UIMgr.h"

namespace Labyrinth::Scripts {
namespace {
using engine::GameObject;
namespace ui = engine::ui;

constexpr float kPixelsPerCell = 128;  // the tile pictures are drawn 128 px to a cell

engine::SpritePtr Pic(const std::string& path) { return Core::ZefGL::ResMgr().Load<engine::Sprite>(path); }

// The order stored in the level's map wins; the fallback serves maps that do not place the named
// object.
int SortingOf(const LevelMap& map, const std::string& name, int fallback) {
  const PlacedObject* o = map.Object(name);
  return o ? o->sortingOrder : fallback;
}

engine::SpriteRenderer* AddSprite(GameObject* go, int sortingOrder) {
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  // At this scale a 128 px picture covers exactly one world unit, the same as a cell of the
  // tilemap.
  sr->pixelsPerUnit = kPixelsPerCell;
  sr->sortingOrder = sortingOrder;
  return sr;
}
}  // namespace

// Returns the level connected but not started: there is no grid until the caller runs OnInit with
// the level's row. The map is not checked here; GameMgr passes one that LoadPlayableMap has
// accepted.
BattleArea* InstantiateBattleArea(const LevelMap& map, GameObject* parent) {
  auto* root = GameObject::Create("BattleArea", parent);
  // Kept inactive while parts are added, because a component added to an active object could wake
  // before its references are set.
  root->SetActive(false);
  auto* area = root->AddComponent<BattleArea>();
  auto* editor = root->AddComponent<MapEditor>();
  area->_mapEditor = editor;
  editor->mapPos_LeftDown = map.mapPos_LeftDown;
  editor->mapPos_RightUp = map.mapPos_RightUp;
  editor->NeedStepCount = map.NeedStepCount;

  auto* tmGo = GameObject::Create("Tilemap", root);
  auto* tm = tmGo->AddComponent<engine::Tilemap>();
  auto* tr = tmGo->AddComponent<engine::TilemapRenderer>();
  tr->pixelsPerUnit = kPixelsPerCell;
  std::map<std::string, engine::TilePtr> painted;
  for (int r = 0; r < map.layer.height; ++r)
    for (int c = 0; c < map.layer.width; ++c) {
      const std::string& name = map.layer.Name(c, r);
      if (name.empty()) continue;
      auto& tile = painted[name];
      // Cells with the same name share one tile, which has no sprite yet. The name is what
      // BattleArea reads; ChangMapSkin puts a skinned tile in its place.
      if (!tile) tile = std::make_shared<engine::Tile>(engine::Tile{name, nullptr, {1, 1, 1, 1}});
      // The column becomes x and the row y, both from 0, so column 3 of row 2 is cell (3, 2, 0).
      // TilemapTo2DList reads the cells back counting from mapPos_LeftDown.
      tm->SetTile({c, r, 0}, tile);
      // The turn belongs to the cell and not to the tile, since a shared tile may lie at different
      // angles.
      tm->SetQuarterTurns({c, r, 0}, map.layer.Turn(c, r));
    }
  editor->tilemap = tm;

  auto* camGo = GameObject::Create("battleCamera", root);
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->backgroundColor = engine::Color::RGB8(255, 248, 236);
  editor->battleCamera = cam;

  auto* bgGo = GameObject::Create("SceneBG", root);
  // Ten below the floor's order, so the style's picture is drawn behind it: with the fallback of
  // -10 it gets -20.
  AddSprite(bgGo, SortingOf(map, "不要操作/MapBG", -10) - 10);
  area->sceneBG = bgGo;
  // This name and the child's name MapBG form the path that BattleArea::OnInit searches for, so
  // they must change together.
  auto* holder = GameObject::Create("不要操作", root);
  AddSprite(GameObject::Create("MapBG", holder), SortingOf(map, "不要操作/MapBG", -10));

  auto* roleGo = GameObject::Create("role", root);
  auto* role = roleGo->AddComponent<Role>();
  auto* picGo = GameObject::Create("spriteRenderer", roleGo);
  role->spriteRenderer = AddSprite(picGo, SortingOf(map, "role", 10));
  area->role = role;

  auto* endGo = GameObject::Create("objEnd", root);
  AddSprite(endGo, SortingOf(map, "objEnd", 8));
  area->objEnd = endGo;

  auto* pathGo = GameObject::Create("movePath", root);
  auto* path = pathGo->AddComponent<MovePath>();
  // The name decides which field receives the line: anything other than lrCorner goes to
  // lrRealTime, so a third name would overwrite it.
  for (const char* name : {"lrCorner", "lrRealTime"}) {
    auto* lr = GameObject::Create(name, pathGo)->AddComponent<engine::LineRenderer>();
    lr->sortingOrder = SortingOf(map, "movePath", 5);
    (std::string(name) == "lrCorner" ? path->lrCorner : path->lrRealTime) = lr;
  }
  area->movePath = path;

  auto* hintGo = GameObject::Create("hintPath", root);
  auto* hint = hintGo->AddComponent<HintPath>();
  hint->lineRenderer = hintGo->AddComponent<engine::LineRenderer>();
  hint->lineRenderer->sortingOrder = SortingOf(map, "hintPath", 6);
  // The hint needs the figure to know where its route starts, so the role is created before this
  // point.
  hint->role = role;
  area->hintPath = hint;

  root->SetActive(true);
  return area;
}

void BuildLabyrinthScene() {
  // Built inactive and woken at the end, so that every field is set before the first hook runs.
  auto* rootGo = Core::MakeSceneRoot();
  auto* boardGo = GameObject::Create("Battle");
  auto* canvasGo = Core::MakeSceneCanvas("Canvas", 0);

  // The board is drawn by the board camera under this canvas, which only takes the swipes.
  auto* battleGo = ui::Stretch("BattlePanel", canvasGo);
  auto* battle = battleGo->AddComponent<Core::BasePanel>();
  auto* inputGo = ui::Stretch("InputMgr", battleGo);
  inputGo->AddComponent<Core::EmptyRaycast>();
  inputGo->AddComponent<InputMgr>();

  // Created after the swipe target and therefore above it, so the guide covers the board's input
  // while it is shown.
  auto* guideGo = ui::Stretch("GuidePanel", canvasGo);
  ui::AddImage(guideGo, nullptr, {0.12f, 0.1f, 0.2f, 0.5f});
  auto* guide = guideGo->AddComponent<GuidePanel>();
  const char* hints[] = {"在屏幕上滑动，小家伙就会朝那边走", "它会沿着通道一直走下去", "走到路口会停下，再滑一次选方向",
                         "走到终点就过关啦"};
  for (int i = 0; i < 4; ++i) {
    auto* pic = ui::Rect("Guide" + std::to_string(i), guideGo, {0, 120}, {520, 420});
    ui::AddImage(pic, Pic("Sprite/Labyrinth/Labyrinth_Guide" + std::to_string(i)), {1, 1, 1, 1}, false);
    // The words sit below the first level's board, the picture over it.
    // Its tail points up at the picture, what the step shows.
    auto* bubble = Core::GuideBubble::Make(pic, "txtGuide", {0, -660}, {900, 210});
    bubble->PointAt(pic);
    auto* label = bubble->gameObject();
    auto* text = ui::Rect("Text", label, {0, 20}, {820, 130});
    ui::AddText(text, hints[i], 46, engine::Color::RGB8(61, 53, 87));
    // The position in this list is the step number that GuidePanel::OnOneStepStart uses, so
    // pictures have to be added in step order.
    guide->allGuideView.emplace_back(pic);
  }
  auto* finger = ui::Rect("imgFinger", guideGo, {-130, 60}, {160, 160});
  ui::AddImage(finger, Pic("Sprite/UI/UI_Guide_Hand"), {1, 1, 1, 1}, false);
  guide->imgFinger = finger;

  auto* uiMgr = rootGo->AddComponent<Mgr::UIMgr>();
  uiMgr->battlePanel = battle;
  uiMgr->guidePanel = guide;
  auto* mgr = rootGo->AddComponent<Mgr::GameMgr>();
  // The board root stays empty until GameMgr places the level's instance under it.
  mgr->battleRoot = boardGo;
  auto* main = rootGo->AddComponent<Main>();
  main->gameMgr = mgr;
  main->uiMgr = uiMgr;
  // The canvas is activated before the root, so the panels are already active when the hooks of
  // the managers and Main run.
  canvasGo->SetActive(true);
  rootGo->SetActive(true);
}

// Passes on the builder under the same name that DescribeTable gives the game; the scene itself is
// built when it is loaded.
void RegisterLabyrinthScene(engine::World& world) { world.RegisterScene("Labyrinth", &BuildLabyrinthScene); }

}  // namespace Labyrinth::Scripts
