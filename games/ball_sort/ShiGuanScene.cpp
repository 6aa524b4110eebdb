/*
 * Builds the ball-sort scene in code: two rows with their shelves, the guide overlay, the tap
 * blocker and the managers on the root. No tube or ball exists when the build ends. The board
 * receives MakeTube and MakeBall as function pointers and calls them when a level starts or a tube
 * is added. Objects made later under the canvas lie above earlier ones, so the order is board,
 * guide, blocker. References between components are filled in by hand before the scene wakes.
 */
#include "games/ball_sort/ShiGuanScene.h"

#include "core/BasePanel.h"
#include "core/GameScene.h"
#include "core/GuideBubble.h"
#include "core/GuideStep.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"
#include "games/ball_sort/Ball.h"
#include "games/ball_sort/BattlePanel.h"
#include "games/ball_sort/GameMgr.h"
#include "games/ball_sort/GuidePanel.h"
#include "games/ball_sort/Main.h"
#include "games/ball_sort/RaycastMaskPanel.h"
#include "games/ball_sort/ShiGuan.h"
#include "games/ball_sort/ShiGuanView.h"
#include "games/ball_sort/UIMgr.h"

namespace ShiGuanGame::Scripts {
namespace {
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

engine::SpritePtr Pic(const std::string& name) {
  return Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/ShiGuanGame/" + name);
}

// Tube picture: 150 x 560; seats at 490/386/282/178 px from the top, the rim at 111. The gate sits
// 20 px above the picture, so a held ball hovers clearly clear of the mouth, in its glow.
constexpr Vec2 kTubeSize{150, 560};
// Turns a distance from the picture's top edge into a y offset from its centre, up being positive:
// 490 gives 280 - 490 = -210, and -20 gives 300, above the rim.
float FromTop(float px) { return kTubeSize.y / 2 - px; }

Ball* MakeBall(GameObject* parent) {
  auto* go = ui::Rect("Ball", parent, {0, 0}, {110, 110});
  auto* ball = go->AddComponent<Ball>();
  ball->image = ui::AddImage(go, nullptr, {1, 1, 1, 1}, false);
  return ball;
}

// Makes an empty tube with its parts wired; the board must still call Init on it to give it a
// level, balls and a view.
ShiGuan* MakeTube(GameObject* row) {
  auto* go = ui::Rect("ShiGuan", row, {0, 0}, kTubeSize);
  ui::AddImage(go, Pic("ShiGuan_Tube"));
  auto* tube = go->AddComponent<ShiGuan>();
  const float seats[] = {490, 386, 282, 178};
  // Bottom seat first, the order allSeat and balls share. Seats are 104 px apart and 110 high, so
  // neighbours overlap by 6 px.
  for (int i = 0; i < 4; ++i) tube->allSeat.emplace_back(ui::Rect("Seat" + std::to_string(i), go, {0, FromTop(seats[i])}, {110, 110}));
  tube->gate = ui::Rect("gate", go, {0, FromTop(-20)}, {110, 110});
  auto* glow = ui::Rect("glow", tube->gate.get(), {0, 0}, {140, 140});
  ui::AddImage(glow, Pic("ShiGuan_Gate"), {1, 1, 1, 1}, false);
  // Only the glow is hidden, not the gate, whose position a held ball follows.
  glow->SetActive(false);
  tube->gateGlow = glow;
  auto* body = ui::Stretch("btnBody", go);
  body->AddComponent<Core::EmptyRaycast>();
  tube->btnBody = body->AddComponent<engine::Button>();
  auto* cap = ui::Rect("objCap", go, {0, FromTop(111)}, {150, 60});
  ui::AddImage(cap, Pic("ShiGuan_Cap"), {1, 1, 1, 0}, false);
  cap->SetActive(false);
  tube->objCap = cap;
  return tube;
}

// Takes the same y as its row: the shelf's centre lands 20 px above the tubes' lower edge, so 230
// gives 230 - 280 + 20 = -30.
GameObject* Shelf(const std::string& name, GameObject* parent, float y) {
  auto* shelf = ui::Rect(name, parent, {0, y - kTubeSize.y / 2 + 20}, {1000, 64});
  ui::AddImage(shelf, Pic("ShiGuan_Shelf"), {1, 1, 1, 1}, false);
  return shelf;
}

GameObject* Row(const std::string& name, GameObject* parent, float y) {
  auto* row = ui::Rect(name, parent, {0, y}, {1040, kTubeSize.y});
  // Five tubes need 5 * 150 + 4 * 46 = 934 of the 1040 px; a sixth would need 1130, and the board
  // starts the bottom row after five.
  row->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 46;
  return row;
}
}  // namespace

void BuildShiGuanScene() {
  auto scene = Core::GameScene::Begin(Pic("ShiGuan_BG"));
  auto* rootGo = scene.root;
  auto* canvasGo = scene.canvas;

  auto* battleGo = ui::Stretch("BattlePanel", canvasGo);
  auto* battle = battleGo->AddComponent<BattlePanel>();
  auto* viewGo = ui::Stretch("ShiGuanView", battleGo);
  auto* view = viewGo->AddComponent<ShiGuanView>();
  view->topShelf = Shelf("topShelf", viewGo, 230);
  view->bottomShelf = Shelf("bottomShelf", viewGo, -420);
  // This height is for a board of two rows; with five tubes or fewer the board lowers row and
  // shelf by 330.
  view->topContent = Row("topContent", viewGo, 230);
  view->bottomContent = Row("bottomContent", viewGo, -420);
  view->tubeTemplate = &MakeTube;
  view->ballTemplate = &MakeBall;
  battle->shiGuanView = view;

  auto* guideGo = ui::Stretch("GuidePanel", canvasGo);
  ui::AddImage(guideGo, nullptr, {0.12f, 0.1f, 0.2f, 0.55f});
  guideGo->AddComponent<Core::GuidePostEvent>();
  auto* guide = guideGo->AddComponent<GuidePanel>();
  const char* hints[] = {"点击试管，取出最上面的球", "再点另一根试管，把球放进去", "再取出一个同色的球",
                         "放到同色的球上面"};
  // The board lays each step out around its tube when the guide starts (GuidePanel::PointStepAt).
  for (int i = 0; i < 4; ++i) {
    auto* pic = ui::Rect("Guide" + std::to_string(i), guideGo, {0, 0}, {600, 500});
    ui::AddImage(pic, Pic("ShiGuan_Guide" + std::to_string(i)), {1, 1, 1, 1}, false);
    auto* hand = ui::Rect("imgHand", pic, {0, 0}, {GuidePanel::kHandSize.x, GuidePanel::kHandSize.y});
    ui::AddImage(hand, Pic("ShiGuan_Guide_Hand"), {1, 1, 1, 1}, false);
    auto* label = Core::GuideBubble::Make(pic, "txtGuide", {0, 0}, {700, 230})->gameObject();
    auto* text = ui::Rect("Text", label, {0, 6}, {620, 130});
    ui::AddText(text, hints[i], 44, engine::Color::RGB8(61, 53, 87));
    // The index is the step number: even steps point at tube 0 and odd ones at tube 2, so the
    // hints must keep alternating lift and drop.
    guide->allGuideView.emplace_back(pic);
  }

  // Above the guide: while a ball rises, the overlay must not pass taps on.
  auto* maskGo = ui::Stretch("RaycastMaskPanel", canvasGo);
  maskGo->AddComponent<Core::EmptyRaycast>();
  auto* mask = maskGo->AddComponent<RaycastMaskPanel>();

  auto* uiMgr = rootGo->AddComponent<UIMgr>();
  uiMgr->battlePanel = battle;
  uiMgr->raycastMaskPanel = mask;
  uiMgr->guidePanel = guide;
  auto* mgr = rootGo->AddComponent<GameMgr>();
  auto* main = rootGo->AddComponent<Main>();
  main->gameMgr = mgr;
  main->uiMgr = uiMgr;
  // Stays last, so that no component wakes before its references are set.
  scene.Wake();
}

void RegisterShiGuanScene(engine::World& world) { world.RegisterScene("ShiGuan", &BuildShiGuanScene); }

}  // namespace ShiGuanGame::Scripts
