/*
 * Lays out the tangram scene in code and registers that builder with the world under kSceneName.
 * The builder creates the title and hint, then the panel with its cards, then the managers and
 * Main on the root object. References between the components are set by hand along the way, and
 * scene.Wake() comes last.
 */
#include "games/tangram/TangramScene.h"

#include "core/GameScene.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"
#include "games/tangram/BattlePanel.h"
#include "games/tangram/Card.h"
#include "games/tangram/CardMgr.h"
#include "games/tangram/GameMgr.h"
#include "games/tangram/Main.h"
#include "games/tangram/TangramBoard.h"
#include "games/tangram/UIMgr.h"

namespace TangramDemo::Scripts {
namespace {
namespace ui = engine::ui;
using engine::GameObject;

constexpr engine::Color kInk = engine::Color::RGB8(61, 53, 87);

// The marker points hang under the card in a zero-sized holder placed at its centre, so they move
// and turn with the card and their positions can be taken straight from the board data.
Card* MakeCard(GameObject* parent, const BoardPiece& piece) {
  auto* go = ui::Rect(piece.name, parent, piece.position, piece.size);
  go->transform().SetLocalEulerAngles({0, 0, piece.rotation});
  ui::AddImage(go, Core::ZefGL::ResMgr().Load<engine::Sprite>(piece.picture));
  auto* card = go->AddComponent<Card>();
  auto* points = ui::Rect("AllMonitorPoint", go, {0, 0}, {0, 0});
  for (size_t i = 0; i < piece.markers.size(); ++i)
    ui::Rect("Point" + std::to_string(i), points, piece.markers[i], {0, 0});
  return card;
}
}  // namespace

void BuildTangramScene() {
  auto scene = Core::GameScene::Begin(Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Puzzle/Puzzle_BG"));
  auto* rootGo = scene.root;
  auto* canvasGo = scene.canvas;
  auto* canvas = canvasGo->GetComponent<engine::Canvas>();
  auto* title = ui::Rect("txtTitle", canvasGo, {0, 820}, {900, 90});
  ui::AddText(title, "七巧板", 64, kInk);
  auto* hint = ui::Rect("txtHint", canvasGo, {0, 740}, {1000, 60});
  ui::AddText(hint, "拖动拼块，松手时它会贴到最近的一个角", 38, kInk);

  auto* panelGo = ui::Stretch("BattlePanel", canvasGo);
  auto* panel = panelGo->AddComponent<BattlePanel>();
  auto* cardMgr = panelGo->AddComponent<CardMgr>();
  panel->cardMgr = cardMgr;

  std::string error;
  std::optional<Board> board;
  auto asset = Core::ZefGL::ResMgr().Load<Core::Prefab>(kBoardPath);
  board = ReadBoard(asset->data, error);
  // A refused board does not stop the build: the reason is logged and shown, and the panel and
  // card manager start with empty lists.
  if (!board) {
    engine::Log::Error(error);
    ui::AddText(ui::Rect("txtError", canvasGo, {0, 0}, {1000, 200}), error, 40, kInk);
  } else {
    for (const BoardPiece& piece : board->pieces) {
      Card* card = MakeCard(panelGo, piece);
      // The panel and the card manager refer to the same cards, so a card added to one list
      // belongs in the other too.
      panel->allCard.emplace_back(card);
      cardMgr->allCard.emplace_back(card);
    }
  }

  auto* uiMgr = rootGo->AddComponent<UIMgr>();
  uiMgr->battlePanel = panel;
  uiMgr->canvasScaler = canvas;
  auto* mgr = rootGo->AddComponent<GameMgr>();
  auto* main = rootGo->AddComponent<Main>();
  main->uiMgr = uiMgr;
  main->gameMgr = mgr;
  // Main::Awake reads uiMgr and gameMgr, so both must be set before the scene wakes.
  scene.Wake();
}

void RegisterTangramScene(engine::World& world) { world.RegisterScene(kSceneName, &BuildTangramScene); }

}  // namespace TangramDemo::Scripts
