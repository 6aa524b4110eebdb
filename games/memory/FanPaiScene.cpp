/*
 * Builds the whole scene in code: card template, hint banners, guide bubbles, battle panel and the
 * managers on the root. The helpers create objects and return the component or object that
 * BuildFanPaiScene then wires into the panels' public fields. Cards are not made here; the card
 * container receives MakeCard and calls it when a level's size is known. Waking the scene comes
 * last, after the references are set.
 */
#include "games/memory/FanPaiScene.h"

#include "core/BasePanel.h"
#include "core/GameScene.h"
#include "core/GuideBubble.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/skeleton_animation.h"
#include "engine/world.h"
#include "games/memory/BattlePanel.h"
#include "games/memory/Card.h"
#include "games/memory/CardRules.h"
#include "games/memory/CardsMgr.h"
#include "games/memory/GameMgr.h"
#include "games/memory/GuidePanel.h"
#include "games/memory/HintView.h"
#include "games/memory/Main.h"
#include "games/memory/UIMgr.h"

namespace FanPaiGame::Scripts {
namespace {
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

engine::SpritePtr Pic(const std::string& path) { return Core::ZefGL::ResMgr().Load<engine::Sprite>(path); }
const engine::Color kInk = engine::Color::RGB8(61, 53, 87);

// The board: below the title and the banners, clear of the bottom edge.
constexpr float kBoardY = -300;
constexpr float kHintY = 390;
// The three areas stack without overlap: the title spans 485 to 685, the hint view 295 to 485 and
// the board -890 to 290.
constexpr float kTitleY = 585;

// The card template. The card sprites are 240 x 300; the cell is the same shape, a little smaller.
Card* MakeCard(GameObject* parent) {
  const Vec2 cell{CardRules::kCellWidth, CardRules::kCellHeight};
  // k is 176 / 240, about 0.73, and takes sizes measured on the sprite to the cell: the height 300
  // becomes 220 and the 150 picture becomes 110. Changing the cell's shape would break this match.
  const float k = cell.x / 240.f;
  auto* go = ui::Rect("Card", parent, {0, 0}, cell);
  auto* card = go->AddComponent<Card>();
  auto* body = ui::Stretch("scaleBody", go);
  auto* bg = ui::Stretch("imgBG", body);
  // No sprite yet, because the faces depend on the level's style and Card::OnInit loads them.
  card->imgBG = ui::AddImage(bg, nullptr, {1, 1, 1, 1}, false);
  // The face picture sits on the card body, which is a little above the sprite's centre.
  auto* iconGo = ui::Rect("imgIcon", body, {0, 6 * k}, {150 * k, 150 * k});
  // Clear until SetIcon supplies a picture. It comes after imgBG in the same body, so the hint
  // shimmer can show over the card's back.
  card->imgIcon = ui::AddImage(iconGo, nullptr, {1, 1, 1, 0}, false);
  auto* maskGo = ui::Stretch("imgErrorMask", go);
  card->imgErrorMask = ui::AddImage(maskGo, nullptr, {1, 1, 1, 0}, false);
  auto* errGo = ui::Stretch("imgError", maskGo);
  card->imgError = ui::AddImage(errGo, Pic("Sprite/FanPai/FanPai_Error"), {1, 1, 1, 1}, false);
  // The mark stays hidden until a wrong answer shows it, and the end of its fade hides it again.
  errGo->SetActive(false);
  // A little larger than the cell, about 205 x 249 against 176 x 220, so the effect reaches past
  // the card's edge.
  auto* fxGo = ui::Rect("choiceEffect", go, {0, 0}, {280 * k, 340 * k});
  auto* fx = fxGo->AddComponent<engine::SkeletonAnimation>();
  fx->SetStyle(engine::SkeletonStyle::Choice);
  fx->SetSprites({Pic("Sprite/FanPai/FanPai_Choice")});
  card->choiceEffect = fx;
  fxGo->SetActive(false);
  // Made last and stretched over the whole cell, so a click anywhere on the card counts, whatever
  // mark or effect is showing.
  auto* btnGo = ui::Stretch("btnBody", go);
  btnGo->AddComponent<Core::EmptyRaycast>();
  card->btnBody = btnGo->AddComponent<engine::Button>();
  return card;
}

GameObject* Banner(const std::string& name, GameObject* parent, Vec2 size) {
  auto* go = ui::Rect(name, parent, {0, 0}, size);
  auto* img = ui::AddImage(go, Pic("Sprite/UI/UI_Banner"), {1, 1, 1, 1}, false);
  // Slicing keeps the corners undistorted when the one banner picture is stretched to different
  // sizes.
  img->SetType(engine::Image::Type::Sliced);
  return go;
}

HintView* MakeHintView(GameObject* parent) {
  auto* go = ui::Rect("HintView", parent, {0, kHintY}, {820, 190});
  auto* hint = go->AddComponent<HintView>();

  // This banner and targetHint share the same place and size within the hint view, so they would
  // cover each other if both were shown.
  auto* memo = Banner("memoryHint", go, {800, 170});
  auto* memoText = ui::Rect("txtMemory", memo, {0, 30}, {740, 70});
  ui::AddText(memoText, "记住每张卡牌的图案", 50, kInk);
  auto* track = ui::Rect("sliderMemoryDuration", memo, {0, -38}, {600, 36});
  ui::AddImage(track, Pic("Sprite/UI/UI_Slider_BG"), {1, 1, 1, 1}, false)->SetType(engine::Image::Type::Sliced);
  auto* fill = ui::Stretch("Fill", track);
  auto* fillImg = ui::AddImage(fill, Pic("Sprite/UI/UI_Slider_Fill"), {1, 1, 1, 1}, false);
  fillImg->SetType(engine::Image::Type::Filled);
  // The bar starts empty. Its rectangle covers the full track, and the fill amount alone sets how
  // much of it is drawn.
  fillImg->SetFillAmount(0);
  hint->memoryHint = memo;
  hint->sliderMemoryDuration = fillImg;

  auto* target = Banner("targetHint", go, {800, 170});
  auto* findText = ui::Rect("txtTarget", target, {-110, 0}, {500, 80});
  ui::AddText(findText, "找出所有这张图案", 50, kInk);
  // 128 x 160 has the same proportions as the 240 x 300 card sprites, so a card face shown here is
  // not distorted.
  auto* cardGo = ui::Rect("imgTargetHintBG", target, {255, 4}, {128, 160});
  hint->imgTargetHintBG = ui::AddImage(cardGo, nullptr, {1, 1, 1, 1}, false);
  auto* picGo = ui::Rect("imgTargetHint", cardGo, {0, 4}, {84, 84});
  hint->imgTargetHint = ui::AddImage(picGo, nullptr, {1, 1, 1, 1}, false);
  hint->targetHint = target;
  return hint;
}

// A guide view: a speech bubble with its text, its tail at what it talks about, over a soft dim
// while the player only reads.
GameObject* GuideView(GameObject* panel, int i, const std::string& text, bool dim, float y, GameObject* about) {
  auto* view = ui::Stretch("GuideView" + std::to_string(i), panel);
  // The same flag adds the dim layer here and the line about tapping to continue below. Steps in
  // which the player acts get neither, so the board stays bright.
  if (dim) ui::AddImage(view, Pic("Sprite/UI/UI_Mask"), {1, 1, 1, 0.55f}, false);
  auto* tail = Core::GuideBubble::Make(view, "TextImage", {0, y}, {900, 260});
  tail->PointAt(about);
  auto* bubble = tail->gameObject();
  auto* label = ui::Rect("Text", bubble, {0, 22}, {800, 170});
  auto* t = ui::AddText(label, text, 46, kInk);
  t->SetWrap(true);
  if (dim) {
    // The bubble is 260 high, so its lower edge is 130 below y. This line's upper edge is at 175
    // below, which leaves a gap of 45 for the tail.
    auto* more = ui::Rect("txtNext", view, {0, y - 205}, {600, 60});  // clear of the tail
    ui::AddText(more, "点击屏幕继续", 36, engine::Color::RGB8(255, 255, 255));
  }
  return view;
}
}  // namespace

void BuildFanPaiScene() {
  auto scene = Core::GameScene::Begin(Pic("Sprite/FanPai/FanPai_SceneBG"));
  auto* rootGo = scene.root;
  auto* canvasGo = scene.canvas;

  auto* battleGo = ui::Stretch("BattlePanel", canvasGo);
  auto* battle = battleGo->AddComponent<BattlePanel>();
  auto* ribbon = ui::Rect("Title", battleGo, {0, kTitleY}, {600, 200});
  ui::AddImage(ribbon, Pic("Sprite/UI/UI_Ribbon_Coral"), {1, 1, 1, 1}, false)->SetType(engine::Image::Type::Sliced);
  // The text must stay a direct child of the ribbon: BattlePanel hides and shows the whole title
  // through the text's parent.
  auto* title = ui::Rect("txtBoutCount", ribbon, {0, 20}, {420, 90});
  battle->txtBoutCount = ui::AddText(title, "", 58, engine::Color::RGB8(255, 255, 255));
  battle->hintView = MakeHintView(battleGo);

  // The container has exactly the size GridFits tests against, and the grid below takes its cell
  // and spacing from the same constants. A change in CardRules.h therefore moves the layout and
  // the check together.
  auto* boardGo = ui::Rect("CardsMgr", battleGo, {0, kBoardY}, {CardRules::kBoardWidth, CardRules::kBoardHeight});
  auto* grid = boardGo->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {CardRules::kCellWidth, CardRules::kCellHeight};
  grid->spacing = {CardRules::kCellSpacing, CardRules::kCellSpacing};
  // Centring keeps a small grid in the middle of the board. The column count is not known yet;
  // CardsMgr sets it when the game starts.
  grid->childAlignment = engine::LayoutAlign::MiddleCenter;
  auto* cards = boardGo->AddComponent<CardsMgr>();
  cards->gridLayoutGroup = grid;
  cards->cardTemplate = &MakeCard;
  battle->cardsMgr = cards;

  // Over the board during the pause after a won bout.
  auto* fxGo = ui::Rect("objEffects", battleGo, {0, kBoardY}, {700, 700});
  auto* burst = fxGo->AddComponent<engine::SkeletonAnimation>();
  burst->SetStyle(engine::SkeletonStyle::Win);
  // The label is a child of the effects object, so BattlePanel shows and hides both with one call.
  auto* fxLabel = Banner("txtEffects", fxGo, {620, 150});
  ui::AddText(ui::Rect("Text", fxLabel, {0, 4}, {560, 90}), "回合完成！", 60, kInk);
  battle->objEffects = fxGo;

  // Added to the canvas after the battle panel, so the guide's dim layer and bubbles lie over the
  // board.
  auto* guideGo = ui::Stretch("GuidePanel", canvasGo);
  auto* guide = guideGo->AddComponent<GuidePanel>();
  guide->emptyRaycast = guideGo->AddComponent<Core::EmptyRaycast>();
  // This is -720, in the lower part of the board, which keeps the bubble away from the upper cards
  // while the player acts.
  const float low = kBoardY - 420;
  // The position in this list and the number passed to GuideView must agree, so a new step in the
  // middle means renumbering those after it.
  guide->allGuideView = {
      GuideView(guideGo, 0, "欢迎来到翻牌记忆！考考你的记性吧", true, 220, boardGo),
      GuideView(guideGo, 1, "每回合开始时，卡牌会全部翻开，记住每张卡牌的图案", true, 220, boardGo),
      GuideView(guideGo, 2, "时间一到，卡牌就会全部翻过去", true, 220, boardGo),
      GuideView(guideGo, 3, "上方会出现目标图案，找出所有藏着它的卡牌", true, 220, battle->hintView->gameObject()),
      GuideView(guideGo, 4, "开始记忆吧！", false, low, boardGo),
      GuideView(guideGo, 5, "点击藏着目标图案的卡牌", false, low, boardGo),
  };

  auto* uiMgr = rootGo->AddComponent<Mgr::UIMgr>();
  uiMgr->battlePanel = battle;
  // CardsMgr opens the guide through this field, so a guided game needs it set before the game
  // starts.
  uiMgr->guidePanel = guide;
  auto* mgr = rootGo->AddComponent<Mgr::GameMgr>();
  auto* main = rootGo->AddComponent<Main>();
  main->gameMgr = mgr;
  main->uIMgr = uiMgr;
  // Nothing may be wired after this call, as a component that wakes could then meet an empty
  // reference.
  scene.Wake();
}

// Hands over the builder function under the scene's name instead of a finished scene, so the world
// can build it when the scene is wanted.
void RegisterFanPaiScene(engine::World& world) { world.RegisterScene("FanPai", &BuildFanPaiScene); }

}  // namespace FanPaiGame::Scripts
