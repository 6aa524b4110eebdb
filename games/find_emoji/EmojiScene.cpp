#include "games/find_emoji/EmojiScene.h"

#include "core/BasePanel.h"
#include "core/GameScene.h"
#include "core/GuideBubble.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/tween.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/skeleton_animation.h"
#include "engine/world.h"
#include "games/find_emoji/BattlePanel.h"
#include "games/find_emoji/EmojiCard.h"
#include "games/find_emoji/EmojiMgr.h"
#include "games/find_emoji/EmojiRules.h"
#include "games/find_emoji/GameMgr.h"
#include "games/find_emoji/Main.h"
#include "games/find_emoji/UIMgr.h"

namespace Emoji::Scripts {
namespace {
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

engine::SpritePtr Pic(const std::string& path) { return Core::ZefGL::ResMgr().Load<engine::Sprite>(path); }
engine::SpritePtr EmojiPic(const std::string& name) { return Pic("Sprite/Emoji/" + name); }
engine::SpritePtr UiPic(const std::string& name) { return Pic("Sprite/UI/" + name); }
const engine::Color kInk = engine::Color::RGB8(61, 53, 87);

// The middle of the space for the cards (EmojiRules::kBoardSpace), below the target row.
constexpr Vec2 kCardAreaAt{0, -268};
constexpr Vec2 kTargetBarAt{0, 575};

GameObject* MakeCard(GameObject* parent) {
  auto* go = ui::Rect("EmojiCard", parent, {0, 0}, {200, 200});
  auto* bg = ui::AddImage(go, EmojiPic("Emoji_Card"));
  bg->SetType(engine::Image::Type::Sliced);
  auto* card = go->AddComponent<EmojiCard>();
  card->btnBody = go->AddComponent<engine::Button>();
  card->btnBody->SetTargetGraphic(bg);
  // The picture scales with the card; the card art's face sits a little above its middle.
  auto* pic = ui::Rect("image", go, {0, 0}, {0, 0});
  pic->transform().SetAnchors({0.15f, 0.17f}, {0.85f, 0.87f});
  pic->transform().SetSizeDelta({0, 0});
  card->image = ui::AddImage(pic, nullptr, {1, 1, 1, 1}, false);
  card->image->SetPreserveAspect(true);
  return go;
}

GameObject* MakeTargetSlot(GameObject* parent) {
  auto* go = ui::Rect("TargetSlot", parent, {0, 0}, {170, 170});
  ui::AddImage(go, EmojiPic("Emoji_TargetSlot"), {1, 1, 1, 1}, false);
  auto* icon = ui::Rect("icon", go, {0, 0}, {124, 124});
  ui::AddImage(icon, nullptr, {1, 1, 1, 1}, false)->SetPreserveAspect(true);
  return go;
}

// The finger's origin is where the board puts it (below and right of its card); the hand is drawn
// so that its tip rests just off the card's centre.
GameObject* MakeFinger(GameObject* parent) {
  auto* go = ui::Rect("Finger", parent, {0, 0}, {10, 10});
  auto* hand = ui::Rect("hand", go, {-70, 144}, {200, 240});
  ui::AddImage(hand, UiPic("UI_Guide_Hand"), {1, 1, 1, 1}, false);
  engine::DOLocalMove(hand, {-58, 132, 0}, 0.45f)->SetLoops(-1, engine::LoopType::Yoyo);
  return go;
}

// A mark fills a 227-unit cell (the board scales it to the real one). The tick is a badge in the
// card's lower right corner so that the found emoji stays visible; the cross covers the card.
GameObject* MakeMark(GameObject* parent, bool right) {
  const float size = EmojiRules::kMarkSize;
  auto* go = ui::Rect(right ? "RightMark" : "WrongMark", parent, {0, 0}, {size, size});
  auto* look = right ? ui::Rect("mark", go, {60, -58}, {118, 118}) : ui::Rect("mark", go, {0, 0}, {190, 190});
  auto* anim = look->AddComponent<engine::SkeletonAnimation>();
  anim->SetStyle(right ? engine::SkeletonStyle::Right : engine::SkeletonStyle::Wrong);
  anim->SetSprites({UiPic(right ? "UI_Mark_Right" : "UI_Mark_Wrong")});
  anim->SetRaycastTarget(false);
  return go;
}

GameObject* BuildGuide(GameObject* canvas) {
  auto* overlay = ui::Stretch("GuidePanelObj", canvas);
  ui::AddImage(overlay, UiPic("UI_Mask"));
  auto* text = Core::GuideBubble::Make(overlay, "TextImage", {0, 0}, {680, 200})->gameObject();
  auto* label = ui::Rect("Text", text, {0, 10}, {600, 120});
  ui::AddText(label, "", 44, kInk);
  auto* circle = ui::Rect("circle", overlay, {0, 0}, {300, 300});
  ui::AddImage(circle, UiPic("UI_Guide_Circle"), {1, 1, 1, 1}, false);
  auto* hand = ui::Rect("hand", overlay, {0, 0}, {200, 240});
  ui::AddImage(hand, UiPic("UI_Guide_Hand"), {1, 1, 1, 1}, false);
  // A full tap area, invisible: the overlay's own picture dims the scene.
  auto* click = ui::Stretch("Click", overlay);
  click->AddComponent<Core::EmptyRaycast>();
  click->AddComponent<engine::Button>();
  overlay->SetActive(false);
  return overlay;
}
}  // namespace

void BuildEmojiScene() {
  auto scene = Core::GameScene::Begin(EmojiPic("Emoji_BG"));
  auto* rootGo = scene.root;
  auto* canvasGo = scene.canvas;

  auto* battleGo = ui::Stretch("BattlePanel", canvasGo);
  auto* battle = battleGo->AddComponent<BattlePanel>();
  auto* bar = ui::Rect("TargetBar", battleGo, kTargetBarAt, {980, 250});
  ui::AddImage(bar, EmojiPic("Emoji_TargetBar"), {1, 1, 1, 1}, false)->SetType(engine::Image::Type::Sliced);
  auto* targets = ui::Rect("TargetImageGrop", bar, {0, -4}, {940, 210});
  targets->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 26;

  auto* areaGo = ui::Rect("EmojiMgr", battleGo, kCardAreaAt, {EmojiRules::kBoardWidth, EmojiRules::kBoardHeight});
  auto* grid = areaGo->AddComponent<engine::GridLayoutGroup>();
  grid->childAlignment = engine::LayoutAlign::MiddleCenter;
  auto* board = areaGo->AddComponent<EmojiMgr>();
  board->gridLayoutGroup = grid;
  board->TargetImageGrop = targets;
  board->cardTemplate = &MakeCard;
  board->targetSlotTemplate = &MakeTargetSlot;
  board->fingerTemplate = &MakeFinger;
  battle->emojiMgr = board;
  battle->rightMarkTemplate = [](GameObject* p) { return MakeMark(p, true); };
  battle->wrongMarkTemplate = [](GameObject* p) { return MakeMark(p, false); };
  board->GuidePanelObj = BuildGuide(canvasGo);

  auto* uiMgr = rootGo->AddComponent<Mgr::UIMgr>();
  uiMgr->battlePanel = battle;
  auto* mgr = rootGo->AddComponent<Mgr::GameMgr>();
  auto* main = rootGo->AddComponent<Main>();
  main->gameMgr = mgr;
  main->uiMgr = uiMgr;
  scene.Wake();
}

void RegisterEmojiScene(engine::World& world) { world.RegisterScene("Emoji", &BuildEmojiScene); }

}  // namespace Emoji::Scripts
