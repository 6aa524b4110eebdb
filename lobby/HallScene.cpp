// The lobby's layout: the persistent root with its managers and canvas, the lobby panel with the
// stage list and its card templates, the button bar, the result and side panels and the guide.
#include "lobby/HallScene.h"

#include <string>

#include "core/BasePanel.h"
#include "core/GuideBubble.h"
#include "core/SceneMgr.h"
#include "core/ZefGL.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_animation.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "lobby/Card/ForeShowCard.h"
#include "lobby/Card/GameCard.h"
#include "lobby/Card/StageCard.h"
#include "lobby/Card/StageCardLockSkin.h"
#include "lobby/List/StageListAdapter.h"
#include "lobby/Main.h"
#include "lobby/Mgr/HallMgr.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Panel/BtnPanel.h"
#include "lobby/Panel/FailPanel.h"
#include "lobby/Panel/GuidePanel.h"
#include "lobby/Panel/HallPanel.h"
#include "lobby/Panel/RayMaskPanel.h"
#include "lobby/Panel/QuitPanel.h"
#include "lobby/Panel/SetPanel.h"
#include "lobby/Panel/TipsPanel.h"
#include "lobby/Panel/WinPanel.h"
#include "lobby/View/CardRow.h"
#include "lobby/View/LobbyArt.h"

namespace Hall::Scripts {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::SpritePtr;
using engine::Text;
using engine::TextAnchor;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr int kLobbySortingOrder = 10;  // above every mini-game canvas (0)
// The height doubles as the list's default item height in BuildHallPanel, so card and list slot
// change together. The offsets in MakeStageCard are written for this size: the title tag at y 226,
// 96 high, ends at 274, inside the card's upper edge at 300.
constexpr Vec2 kCardSize{960, 600};
// Shared by the game cards and the teaser icons. With a teaser gap of 0, four icons take 880 of
// the 940 wide row.
constexpr Vec2 kGameCardSize{220, 250};
constexpr float kRowSpacing = kCardRowSpacing;

SpritePtr HallPic(const std::string& name) { return Art::Sprite("Sprite/Hall/" + name); }
SpritePtr Ui(const std::string& name) { return Art::Sprite("Sprite/UI/" + name); }

// Raycast is off by default so that decoration does not catch taps meant for what lies under it.
// Buttons, windows and backdrops pass true.
Image* Picture(GameObject* go, const SpritePtr& sprite, bool raycast = false) {
  return ui::AddImage(go, sprite, Color::White(), raycast);
}

// The text gets an object of its own under the parent, so a parent that already carries a picture
// can have a label too. The returned text is what panels keep for later changes.
Text* Label(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text, int fontSize,
            Color color, bool bold = false, TextAnchor align = TextAnchor::MiddleCenter) {
  auto* go = ui::Rect(name, parent, pos, size);
  auto* t = ui::AddText(go, text, fontSize, color, align);
  t->SetBold(bold);
  return t;
}

// A text over the whole of its parent.
Text* FillLabel(GameObject* parent, const std::string& name, const std::string& text, int fontSize, Color color,
                bool bold = false) {
  auto* t = ui::AddText(ui::Stretch(name, parent), text, fontSize, color);
  t->SetBold(bold);
  return t;
}

// Adds the component only. Each caller first puts a picture with raycast on the same object, so
// that there is something to tap.
engine::Button* AddButton(GameObject* go) {
  auto* b = go->AddComponent<engine::Button>();
  return b;
}

// A picture button with a label (and an optional icon on its left).
engine::Button* TextButton(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const SpritePtr& face,
                           const std::string& text, const SpritePtr& icon = nullptr) {
  auto* go = ui::Rect(name, parent, pos, size);
  Picture(go, face, true);
  auto* b = AddButton(go);
  float textX = 0;
  // Narrow buttons get a smaller icon and font. The 320 and 340 wide buttons of the fail and quit
  // panels are small, the 400 wide one of the win panel is not.
  const bool small = size.x < 380;
  if (icon) {
    const float iconSize = small ? 64.f : 76.f;
    // The icon's centre is counted from the left edge. On a 320 wide button it lies at -160 + 58 =
    // -102, so the 64 wide icon covers -134 to -70.
    Picture(ui::Rect("icon", go, {-size.x / 2 + (small ? 58.f : 70.f), 6}, {iconSize, iconSize}), icon);
    // Moves the text right to make room for the icon; without an icon it stays centred at 0.
    textX = small ? 30.f : 34.f;
  }
  Label(go, "txt", {textX, 6}, {size.x - 60, size.y - 30}, text, small ? 42 : 46, Art::White, true);
  return b;
}

// A full-screen dimmed backdrop on the panel object itself, which also swallows taps behind it.
void Backdrop(GameObject* panel) { Picture(panel, Ui("UI_Mask"), true); }

// ---- stage list templates

GameObject* MakeGameCard(GameObject* parent) {
  // Builds an empty game card: no picture, no name, no tick. The parts are only wired to the
  // component's fields here; the game is filled in when the card is bound.
  auto* root = ui::Rect("GameCard", parent, {0, 0}, kGameCardSize);
  auto* card = root->AddComponent<GameCard>();
  auto* pic = ui::Rect("btnBody", root, {0, 28}, {196, 196});
  // The picture is null until a game is bound, but it must take raycasts from the start because
  // the button sits on the same object.
  card->imgBG = Picture(pic, nullptr, true);
  card->btnBody = AddButton(pic);
  auto* mark = ui::Rect("objFinished", root, {76, 102}, {84, 84});
  Picture(mark, HallPic("Hall_Finished_Tick"));
  // Starts hidden, so a card that has no game yet does not look finished.
  mark->SetActive(false);
  card->objFinished = mark;
  // The tag's upper edge (-98 + 29 = -69) meets the picture's lower edge (28 - 98 = -70). Move
  // both together.
  auto* tag = ui::Rect("nameTag", root, {0, -98}, {212, 58});
  Picture(tag, HallPic("Hall_GameName_Tag"));
  card->txtGameName = FillLabel(tag, "txtGameName", "", 30, Art::Ink, true);
  return root;
}

// Uses the same root size and picture rectangle as MakeGameCard, so a teaser and a game picture
// match in size and offset. Keep the two in step. The picture takes no raycasts, as a teaser has
// no button.
GameObject* MakeForeShowCard(GameObject* parent) {
  auto* root = ui::Rect("ForeShowCard", parent, {0, 0}, kGameCardSize);
  auto* icon = root->AddComponent<ForeShowCard>();
  icon->imgIcon = Picture(ui::Rect("imgIcon", root, {0, 28}, {196, 196}), nullptr);
  return root;
}

// The layout group places the row's children, so the {0, 0} positions given in the card templates
// do not matter. Centring keeps a stage with few games in the middle of the row.
void AddRow(GameObject* row) {
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = kRowSpacing;
  layout->childAlignment = engine::LayoutAlign::MiddleCenter;
}

// The children are made in drawing order: background, title, games, progress bar, unlock button,
// then the cover and the glow over all of them. A new part added after the cover would show
// through on a locked stage. Nothing here depends on a particular stage; the list adapter binds
// one later through OnInit.
GameObject* MakeStageCard(GameObject* parent) {
  auto* root = ui::Rect("StageCard", parent, {0, 0}, kCardSize);
  auto* card = root->AddComponent<StageCard>();
  card->bgUnFinish = HallPic("Hall_Card_UnFinish");
  card->bgFinished = HallPic("Hall_Card_Finished");
  card->btnUnlockOn = HallPic("Hall_Btn_Unlock");
  card->btnUnlockOff = HallPic("Hall_Btn_Unlock_Disabled");
  card->imgBG = Picture(ui::Stretch("imgBG", root), card->bgUnFinish);

  auto* tag = ui::Rect("titleTag", root, {0, 226}, {360, 96});
  Picture(tag, HallPic("Hall_TitleTag"));
  card->txtTitle = Label(tag, "txtTitle", {0, 4}, {340, 80}, "", 46, Art::White, true);

  auto* body = ui::Rect("body", root, {0, 14}, {940, 250});
  AddRow(body);
  card->body = body;
  // The body starts empty. The card gets a function instead of a ready object, so it can make as
  // many game cards as its stage needs.
  card->gameCardTemplate = MakeGameCard;

  auto* barBG = ui::Rect("imgFinishProgressBG", root, {-172, -196}, {500, 44});
  card->imgFinishProgressBG = Picture(barBG, HallPic("Hall_Progress_BG"));
  auto* bar = ui::Stretch("imgFinishProgress", barBG);
  auto* fill = Picture(bar, HallPic("Hall_Progress_Fill"));
  // Filled from the left, the picture keeps its full size and only part of it is drawn: an amount
  // of 0.5 shows the left 250 of the bar's 500 units.
  fill->SetType(Image::Type::Filled);
  fill->SetFillOrigin(engine::gfx::FillOrigin::Left);
  fill->SetFillAmount(0);
  card->imgFinishProgress = fill;
  auto* sep = ui::Rect("separatorTemplate", root, {0, 0}, {16, 44});
  // Anchored to the middle of its parent's left edge, so x is counted from there: under the 500
  // wide bar, x 250 would be the bar's middle.
  sep->transform().SetAnchors({0, 0.5f}, {0, 0.5f});
  Picture(sep, HallPic("Hall_Progress_Separator"));
  // The template itself stays hidden; only copies of it are meant to be seen.
  sep->SetActive(false);
  card->separatorTemplate = sep;

  // The button's pivot sits on its left part, where the key rests (local 0, 0), the text on its right.
  auto* unlock = ui::Rect("btnUnlock", root, {0, 0}, {292, 118});
  unlock->transform().SetPivot({0.26f, 0.5f});
  // Puts the rectangle's centre at x 235 although the position is that of the pivot. The pivot
  // lies 0.5 - 0.26 = 0.24 of the width left of the centre, so it goes to 235 - 70.08 = 164.92 and
  // the button covers 89 to 381. A new width or pivot must be changed in this formula as well.
  unlock->transform().SetAnchoredPosition({235 - 0.24f * 292, -196});
  Picture(unlock, card->btnUnlockOn, true);
  auto* btn = AddButton(unlock);
  btn->disabledColor = Color::White();  // the grey picture shows the state
  card->btnUnlock = btn;
  // Placed from the pivot (the key's rest), not from the rectangle's centre.
  auto* still = ui::Rect("imgKey", unlock, {0, 0}, {104, 104});
  still->transform().SetLocalPosition({0, 4, 0});
  Picture(still, HallPic("Hall_Key"));
  card->imgKey = still;
  auto* keyGo = ui::Rect("keyAnimation", unlock, {0, 0}, {116, 116});
  keyGo->transform().SetLocalPosition({0, 0, 0});
  auto* key = keyGo->AddComponent<engine::SkeletonAnimation>();
  key->SetStyle(engine::SkeletonStyle::Key);
  key->SetSprites({HallPic("Hall_Key")});
  // Hidden at first, so that it does not cover the still key, which rests at nearly the same
  // place.
  keyGo->SetActive(false);
  card->keyAnimation = key;
  auto* txt = Label(unlock, "txtUnlock", {0, 0}, {150, 80}, "解锁", 46, Art::Ink, true);
  // Also counted from the pivot, which lies about 76 from the left edge. The text's centre is then
  // at 210 of 292, and its 150 units end 7 short of the right edge.
  txt->transform().SetLocalPosition({134, 6, 0});

  // The cover: its picture, title and lock fade as one group; the teaser row is outside that group so
  // that the icons stay visible while they fly.
  auto* coverGo = ui::Stretch("stageCardLockSkin", root);
  // The component sits on the outer object, the parent of both the fading skin and the teaser row,
  // so switching that object on or off takes both along.
  auto* cover = coverGo->AddComponent<StageCardLockSkin>();
  auto* skin = ui::Stretch("coverSkin", coverGo);
  Picture(skin, HallPic("Hall_LockCover"));
  cover->canvasGroup = skin->AddComponent<engine::CanvasGroup>();
  auto* coverTag = ui::Rect("titleTag", skin, {0, 226}, {360, 96});
  Picture(coverTag, HallPic("Hall_TitleTag"));
  cover->txtTitle = Label(coverTag, "txtTitle", {0, 4}, {340, 80}, "", 46, Art::White, true);
  cover->txtLockTip = Label(skin, "txtLockTip", {0, -84}, {700, 50}, StageCardLockSkin::kLockTip, 30,
                            Art::LavenderDark, true);
  auto* lockGo = ui::Rect("lockAnimation", skin, {0, -196}, {176, 176});
  auto* lock = lockGo->AddComponent<engine::SkeletonAnimation>();
  lock->SetStyle(engine::SkeletonStyle::Lock);
  lock->SetSprites({HallPic("Hall_Lock"), HallPic("Hall_Lock_Open")});
  lock->SetAnimationLength("animation2", 0.8f);
  cover->lockAnimation = lock;
  // The teasers sit a little higher and closer together than the games, so they visibly settle.
  auto* teaserRow = ui::Rect("skinLockBody", coverGo, {0, 40}, {940, 250});
  AddRow(teaserRow);
  // AddRow has just set the spacing of the game row, so this must come after it to take effect.
  teaserRow->GetComponent<engine::HorizontalLayoutGroup>()->spacing = StageCardLockSkin::kTeaserGap;
  cover->skinLockBody = teaserRow;
  cover->teaserIconTemplate = MakeForeShowCard;
  // The cover and the glow below start switched off, so an unbound card looks like an open stage
  // without effects.
  coverGo->SetActive(false);
  card->stageCardLockSkin = cover;

  auto* glow = ui::Stretch("stageCardUnLockSkin", root);
  Picture(glow, HallPic("Hall_UnlockSkin"));
  glow->SetActive(false);
  card->stageCardUnLockSkin = glow;
  return root;
}

// ---- panels

HallPanel* BuildHallPanel(GameObject* root) {
  auto* go = ui::Stretch("HallPanel", root);
  auto* panel = go->AddComponent<HallPanel>();
  Picture(ui::Stretch("imgBG", go), HallPic("Hall_BG"));
  Label(go, "txtAppName", {-80, 868}, {760, 110}, "Mindloft", 88, Art::Coral, true);
  Label(go, "txtSlogan", {-80, 790}, {760, 56}, "每天动动脑 · 越玩越聪明", 36, Art::InkSoft, true);
  auto* set = ui::Rect("btnSet", go, {440, 846}, {128, 128});
  Picture(set, HallPic("Hall_Btn_Settings"), true);
  panel->btnSet = AddButton(set);

  // The list covers y from -960 to 712, which leaves the title, the slogan (down to 762) and the
  // settings button free above it.
  auto* listGo = ui::Rect("StageList", go, {0, -124}, {1080, 1672});
  auto* list = listGo->AddComponent<engine::RecyclingList>();
  // Cards follow each other every 624 units, 600 for the card and 24 for the gap.
  list->defaultItemHeight = kCardSize.y;
  list->spacing = 24;
  list->paddingTop = 24;
  list->paddingBottom = 80;
  auto* content = GameObject::Create("Content", listGo);
  list->SetContent(content);
  auto* adapter = listGo->AddComponent<StageListAdapter>();
  // The template and the content must be set before the adapter's Start runs, because Start fills
  // the list and the list then asks the adapter for cards, which are made with this template under
  // this content.
  adapter->itemTemplate = MakeStageCard;
  adapter->content = content;
  panel->stageListAdapter = adapter;
  return panel;
}

// The lobby guide's views: a picture pointing at stage 1's card and a bubble saying what it shows.
struct GuideViewLayout {
  Vec2 picture;
  Vec2 bubble;
  const char* text;
};
// A bubble whose tail points down at the card sits just over it (250), unless the view's own arrow
// comes down from the bubble to the card (views 1 and 4).
constexpr GuideViewLayout kGuideViews[] = {
    {{0, -640}, {0, 250}, "欢迎来到 Mindloft！\n每天几分钟，让大脑动起来"},
    {{0, 242}, {0, 600}, "这是第一阶段，\n里面有几个有趣的小游戏"},
    {{-10, -242}, {0, 250}, "每赢下一个不同的小游戏，\n进度条就会前进"},
    {{-90, -574}, {0, 250}, "进度条满了，\n就能用钥匙打开下一阶段"},
    {{0, 81}, {0, 560}, "这些就是本阶段的小游戏"},
    {{-124, -550}, {0, 250}, "点一点游戏卡片，\n马上开始挑战吧！"},
};

// One backdrop and one tap hint serve all the views. Each view is a full-size layer holding its
// own pointer picture and bubble, so switching one object shows or hides a whole step.
GuidePanel* BuildGuidePanel(GameObject* root) {
  auto* go = ui::Stretch("GuidePanel", root);
  auto* panel = go->AddComponent<GuidePanel>();
  Backdrop(go);
  int i = 0;
  for (const auto& v : kGuideViews) {
    auto* view = ui::Stretch("view" + std::to_string(i), go);
    // The index picks both the view's name and its picture, so the entry at index 2 needs
    // Hall_Guide_View2. Adding or reordering entries in kGuideViews means renumbering the pictures
    // as well.
    Picture(ui::Rect("imgPointer", view, v.picture, {720, 480}), HallPic("Hall_Guide_View" + std::to_string(i)));
    auto* bubble = Core::GuideBubble::Make(view, "bubble", v.bubble, {680, 260})->gameObject();
    auto* t = Label(bubble, "txtGuide", {0, 28}, {580, 150}, v.text, 40, Art::Ink, true);
    t->SetWrap(true);
    // The panel receives the views in table order, which is the order of the guide's steps.
    panel->allGuideView.emplace_back(view);
    ++i;
  }
  Label(go, "txtTapHint", {0, -880}, {800, 60}, "点击屏幕任意位置继续", 34, Art::White, true);
  return panel;
}

BtnPanel* BuildBtnPanel(GameObject* root) {
  auto* go = ui::Stretch("BtnPanel", root);
  auto* bar = go->AddComponent<BtnPanel>();
  // The bar takes raycasts, so a tap between its buttons does not fall through to the game
  // beneath.
  Picture(ui::Rect("barBG", go, {0, 850}, {1080, 220}), Ui("UI_BtnBar_BG"), true);
  // All round buttons share one height and size; only x and the picture differ. At -440 and -282
  // their centres are 158 apart, which leaves a gap of 8 between two 150 wide buttons, and the
  // right side mirrors this.
  auto round = [go](const std::string& name, float x, const std::string& sprite) {
    auto* b = ui::Rect(name, go, {x, 874}, {150, 150});
    Picture(b, Ui(sprite), true);
    return b;
  };
  bar->btnReturn = AddButton(round("btnReturn", -440, "UI_Btn_Return"));
  bar->btnRestart = AddButton(round("btnRestart", -282, "UI_Btn_Restart"));
  // The object is kept in a variable because the badge is made its child and so moves and hides
  // with it.
  auto* prop = round("btnProp", 282, "UI_Btn_Prop");
  bar->btnProp = AddButton(prop);
  // Both faces are handed over so that the panel can switch the picture by itself.
  bar->propOnSprite = Ui("UI_Btn_Prop");
  bar->propOffSprite = Ui("UI_Btn_Prop_Off");
  auto* badge = ui::Rect("propBadge", prop, {52, 50}, {96, 60});
  bar->propBadge = Picture(badge, Ui("UI_PropBadge"));
  bar->PropNumText = Label(badge, "PropNumText", {0, 2}, {90, 52}, "x1", 32, Art::White, true);
  bar->btnSet = AddButton(round("btnSet", 440, "UI_Btn_Set"));
  bar->LevelText = Label(go, "LevelText", {0, 912}, {380, 70}, "", 50, Art::Ink, true);
  auto* tag = ui::Rect("nameTag", go, {0, 838}, {300, 76});
  Picture(tag, Ui("UI_Label_BG"));
  bar->GameNameText = Label(tag, "GameNameText", {0, 2}, {280, 64}, "", 36, Art::CoralDark, true);
  return bar;
}

WinPanel* BuildWinPanel(GameObject* root) {
  auto* go = ui::Stretch("WinPanel", root);
  auto* panel = go->AddComponent<WinPanel>();
  Backdrop(go);
  auto* animGo = ui::Rect("winAnimation", go, {0, 560}, {820, 820});
  auto* anim = animGo->AddComponent<engine::SkeletonAnimation>();
  anim->SetStyle(engine::SkeletonStyle::Win);
  // The layers go in as one list: the ray, the star, then UI_Confetti0 to UI_Confetti5.
  std::vector<SpritePtr> layers{Ui("UI_Win_Ray"), Ui("UI_Win_Star")};
  for (int i = 0; i < 6; ++i) layers.push_back(Ui("UI_Confetti" + std::to_string(i)));
  anim->SetSprites(layers);
  panel->winAnimation = anim;
  auto* window = ui::Rect("window", go, {0, -110}, {780, 900});
  Picture(window, Ui("UI_Panel"), true);
  auto* ribbon = ui::Rect("ribbon", window, {0, 400}, {760, 200});
  Picture(ribbon, Ui("UI_Ribbon_Coral"));
  Label(ribbon, "txtTitle", {0, 20}, {440, 90}, "恭喜过关", 60, Art::White, true);
  Label(window, "txtWin", {0, 170}, {680, 80}, "挑战成功！", 64, Art::Coral, true);
  Label(window, "txtWinTip", {0, 70}, {680, 60}, "你的大脑又灵活了一点点", 38, Art::InkSoft, true);
  for (int i = 0; i < 3; ++i) {
    // Gives x -170, 0 and 170. The middle star is larger (170 against 130) and sits 20 higher than
    // its neighbours.
    float x = (i - 1) * 170.f;
    float s = i == 1 ? 170.f : 130.f;
    Picture(ui::Rect("star" + std::to_string(i), window, {x, i == 1 ? -110.f : -130.f}, {s, s}), Ui("UI_Win_Star"));
  }
  // The button's rest position is below the window; it slides up to (0, -1060) from this holder.
  auto* holder = ui::Rect("buttons", go, {0, 560}, {10, 10});
  // Positions add up with the holder's 560: the button rests at 560 - 1300 = -740 in the panel and
  // ends its slide at 560 - 1060 = -500. Moving the holder shifts both ends.
  panel->ReturnHall = TextButton(holder, "ReturnHall", {0, -1300}, {400, 150}, Ui("UI_Btn_Coral"), "返回大厅",
                                 Ui("UI_Icon_Home"));
  return panel;
}

FailPanel* BuildFailPanel(GameObject* root) {
  auto* go = ui::Stretch("FailPanel", root);
  auto* panel = go->AddComponent<FailPanel>();
  // The backdrop is a component of the panel object, not a child, so the window below stays the
  // first child.
  Backdrop(go);
  // The first child pops in with the entrance animation.
  auto* window = ui::Rect("window", go, {0, 0}, {900, 1000});
  Picture(window, Ui("UI_FailPanel"), true);
  Label(window, "txtTitle", {0, 358}, {440, 90}, "挑战失败", 60, Art::White, true);
  auto* tip = Label(window, "txtFailTip", {0, -118}, {680, 70}, "别灰心，再来一次吧！", 44, Art::Ink, true);
  // At -172 and 172 the two 320 wide buttons stand 24 apart.
  panel->btnRestart = TextButton(window, "btnRestart", {-172, -272}, {320, 140}, Ui("UI_Btn_Teal"), "再试一次",
                                 Ui("UI_Icon_Restart"));
  panel->btnReturnHall = TextButton(window, "btnReturnHall", {172, -272}, {320, 140}, Ui("UI_Btn_Coral"), "返回大厅",
                                    Ui("UI_Icon_Home"));
  panel->obj.emplace_back(tip->gameObject());
  return panel;
}

TipsPanel* BuildTipsPanel(GameObject* root) {
  auto* go = ui::Stretch("TipsPanel", root);
  auto* panel = go->AddComponent<TipsPanel>();
  auto* toast = ui::Rect("TipsPanelObj", go, {0, 0}, {720, 120});
  // The toast takes no raycasts, so it does not block taps on what it covers.
  Picture(toast, Ui("UI_Toast"));
  auto* text = FillLabel(toast, "Text", "", 40, Art::White, true);
  // On a stretched rectangle a negative size delta is an inset, so the text keeps its padding when
  // the toast changes size. A pad of 20, for example, would leave 680 of the 720 width.
  text->gameObject()->transform().SetSizeDelta({-2 * TipsPanel::kPadX, -2 * TipsPanel::kPadY});
  // Only the toast is switched off. The panel object around it stays active, so its component
  // keeps running while nothing is shown.
  toast->SetActive(false);
  panel->TipsPanelObj = toast;
  return panel;
}

// Builds one line of the settings window and returns its toggle, which the caller stores. Rows are
// placed 180 apart and are 140 high, which leaves 40 between them.
engine::Toggle* SettingRow(GameObject* window, const std::string& name, float y, const std::string& icon,
                           const std::string& text) {
  auto* row = ui::Rect(name, window, {0, y}, {640, 140});
  Picture(ui::Rect("icon", row, {-235, 0}, {110, 110}), Ui(icon));
  Label(row, "txtName", {-40, 2}, {240, 80}, text, 42, Art::Ink, true, TextAnchor::MiddleLeft);
  auto* tgl = ui::Rect(name, row, {205, 0}, {200, 100});
  Picture(tgl, Ui("UI_Toggle_Off"), true);
  auto* toggle = tgl->AddComponent<engine::Toggle>();
  auto* check = ui::Stretch("Checkmark", tgl);
  Picture(check, Ui("UI_Toggle_On"));
  // The off picture is the fixed face and the on picture covers it completely. As the toggle's
  // graphic, the on picture is shown only while the toggle is on.
  toggle->SetGraphic(check);
  // The row and the toggle were made with the same name. Renaming the row leaves the plain name,
  // such as toggleBGM, to the toggle alone.
  row->SetName(name + "Row");
  return toggle;
}

SetPanel* BuildSetPanel(GameObject* root) {
  auto* go = ui::Stretch("SetPanel", root);
  auto* panel = go->AddComponent<SetPanel>();
  Backdrop(go);
  auto* window = ui::Rect("window", go, {0, 0}, {900, 1000});
  Picture(window, Ui("UI_SetPanel"), true);
  Label(window, "txtTitle", {0, 358}, {440, 90}, "设置", 60, Art::White, true);
  panel->toggleBGM = SettingRow(window, "toggleBGM", 140, "UI_Icon_Music", "背景音乐");
  panel->toggleEffect = SettingRow(window, "toggleEffect", -40, "UI_Icon_Sound", "游戏音效");
  panel->toggleVibrator = SettingRow(window, "toggleVibrator", -220, "UI_Icon_Vibrate", "震动");
  auto* close = ui::Rect("btnClose", window, {372, 392}, {112, 112});
  Picture(close, Ui("UI_Btn_Close"), true);
  panel->btnClose = AddButton(close);
  return panel;
}

// Esc in the lobby asks before the game quits.
QuitPanel* BuildQuitPanel(GameObject* root) {
  auto* go = ui::Stretch("QuitPanel", root);
  auto* panel = go->AddComponent<QuitPanel>();
  Backdrop(go);
  auto* window = ui::Rect("window", go, {0, 0}, {840, 560});
  Picture(window, Ui("UI_Panel"), true);
  Label(window, "txtTitle", {0, 120}, {700, 90}, "要退出游戏吗？", 58, Art::Ink, true);
  Label(window, "txtTip", {0, 30}, {700, 60}, "进度已经保存好了", 38, Art::InkSoft, true);
  // Without an icon the text stays centred, and 340 is narrow enough for the small font.
  panel->btnStay = TextButton(window, "btnStay", {-190, -140}, {340, 140}, Ui("UI_Btn_Teal"), "再玩一会");
  panel->btnQuit = TextButton(window, "btnQuit", {190, -140}, {340, 140}, Ui("UI_Btn_Coral"), "退出");
  return panel;
}

// The mask has no picture, so the lobby stays visible under it while EmptyRaycast covers the whole
// root.
RayMaskPanel* BuildRayMaskPanel(GameObject* root) {
  auto* go = ui::Stretch("RayMaskPanel", root);
  go->AddComponent<Core::EmptyRaycast>();
  return go->AddComponent<RayMaskPanel>();
}

// Builds the whole lobby under one root. The managers come first, then the panels, whose pointers
// go into the UI manager, and Main at the end.
void BuildHall() {
  engine::World& world = engine::World::Current();
  // Ends here when a lobby is already alive, since a second root would bring a second set of
  // managers and panels. A root that is merely named Main but lacks the component does not count.
  if (GameObject* existing = world.FindRoot("Main"); existing && existing->GetComponent<Main>()) return;
  // The ad SDK's bridge: placed in the first scene, it keeps itself alive across scene changes.
  Core::ZefGL::AdsMgr().EnsureBridge();
  auto* root = GameObject::Create("Main");
  root->AddComponent<engine::Canvas>()->sortingOrder = kLobbySortingOrder;
  root->AddComponent<Core::SceneMgr>();
  root->AddComponent<Mgr::HallMgr>();
  auto* uiMgr = root->AddComponent<Mgr::UIMgr>();
  // Drawn in this order: the lobby, the bar over a level, the guide, the result and side panels,
  // the toasts, and the mask above everything.
  uiMgr->hallPanel = BuildHallPanel(root);
  uiMgr->btnPanel = BuildBtnPanel(root);
  uiMgr->guidePanel = BuildGuidePanel(root);
  uiMgr->winPanel = BuildWinPanel(root);
  uiMgr->failPanel = BuildFailPanel(root);
  uiMgr->setPanel = BuildSetPanel(root);
  // The quit panel is not stored in the UI manager, unlike the panels around it. Its place in this
  // order still matters: over the settings panel, under the toasts and the mask.
  BuildQuitPanel(root);
  uiMgr->tipspanel = BuildTipsPanel(root);
  uiMgr->rayMaskPanel = BuildRayMaskPanel(root);
  // Last: its wake-up runs the start-up, with everything it starts already laid out.
  root->AddComponent<Main>();
}

}  // namespace

// These three only forward to the builders in the unnamed namespace, so cards bound by hand are
// built exactly like those in the list.
GameObject* BuildStageCard(GameObject* parent) { return MakeStageCard(parent); }
GameObject* BuildGameCard(GameObject* parent) { return MakeGameCard(parent); }
GameObject* BuildForeShowCard(GameObject* parent) { return MakeForeShowCard(parent); }

}  // namespace Hall::Scripts

// Only names the scenes and their builders; the lobby is built when "Hall" is loaded. "Empty" adds
// no objects at all.
void RegisterHallScenes(engine::World& world) {
  world.RegisterScene("Hall", [] { Hall::Scripts::BuildHall(); });
  world.RegisterScene("Empty", [] {});
}
