/*
 * Decides whether the figure is covered by drawing it and counting what is still black. A black
 * silhouette lies under coloured copies of the placed fragments; an offscreen camera renders both,
 * and the rules judge the number of black pixels. Start builds the level and, outside the editor,
 * queues a first count that waits for the silhouette and fixes the threshold. Later counts run at
 * the end of a frame, after an optional step that can refresh the copies. The routines find the
 * view again through the static instance after each wait, and a win is announced once.
 */
#include "games/jigsaw/PuzzleView.h"

#include <chrono>

#include "core/Events.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/ui/build.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "games/jigsaw/Frament.h"
#include "games/jigsaw/GameMgr.h"
#include "games/jigsaw/GuidePanel.h"
#include "games/jigsaw/LevelEditMgr.h"
#include "games/jigsaw/PuzzleRules.h"

namespace PuzzleGame::Scripts {

PuzzleView* PuzzleView::instance = nullptr;

namespace {

engine::Image* ImageOf(engine::GameObject* go) { return go ? go->GetComponent<engine::Image>() : nullptr; }

// A drawing copy of an interface element: same name, rectangle, placement and picture, no behaviour.
engine::GameObject* CopyElement(engine::GameObject* src, engine::GameObject* parentObj) {
  auto* go = engine::GameObject::Create(src->name(), parentObj);
  go->SetLayer(PuzzleView::kCountLayer);
  engine::Transform& t = go->transform();
  const engine::Transform& s = src->transform();
  t.SetAnchors(s.anchorMin(), s.anchorMax());
  t.SetPivot(s.pivot());
  t.SetSizeDelta(s.sizeDelta());
  // Placement is copied relative to the parent, so it matches the source only under a parent
  // placed alike; CloneFrament sets the world position afterwards for this reason.
  t.SetLocalPosition(s.localPosition());
  t.SetLocalEulerAngles(s.localEulerAngles());
  t.SetLocalScale(s.localScale());
  if (auto* img = ImageOf(src)) {
    auto* copy = go->AddComponent<engine::Image>();
    copy->SetSprite(img->sprite());
    copy->SetColor(img->color());
    copy->SetRaycastTarget(false);
  }
  return go;
}

// The view a routine counts on, or nothing once that view is gone (raw pointers only in the
// routine's frame: a handle object as a coroutine parameter is not worth the compiler's risks).
PuzzleView* Alive(const PuzzleView* view) { return PuzzleView::instance == view ? PuzzleView::instance : nullptr; }

engine::Routine Count(const PuzzleView* target, std::function<void()> prepare) {
  co_await engine::WaitForEndOfFrame();
  // The view may have been destroyed during the wait. Alive only compares the pointer and never
  // follows it, so a stale one is harmless here.
  PuzzleView* view = Alive(target);
  if (!view) co_return;
  // Runs after the wait and just before the capture, so copies made here show the board as this
  // frame leaves it.
  if (prepare) prepare();
  view->CaptureBuRect(view->GetPixelsRect);
}

engine::Routine FirstCount(const PuzzleView* target) {
  // The threshold comes from the first count, so it waits for the silhouette to exist.
  co_await engine::WaitUntil([target] {
    PuzzleView* view = Alive(target);
    // A vanished view also ends the wait; otherwise the routine would wait for a silhouette that
    // never comes.
    return !view || (view->BlackCanvasBG && view->BlackCanvasBG->childCount() > 0);
  });
  co_await engine::WaitForEndOfFrame();
  if (PuzzleView* view = Alive(target)) view->CaptureBuRect(view->GetPixelsRect);
}

bool AnyPlaced() {
  auto* mgr = LevelEditMgr::instance;
  return mgr && mgr->Center && mgr->Center->childCount() > 0;
}

}  // namespace

void PuzzleView::Awake() { instance = this; }

void PuzzleView::OnDestroy() {
  // Another view may have taken over the instance already, and clearing it then would stop that
  // view's counts.
  if (instance == this) instance = nullptr;
}

void PuzzleView::Start() {
  CreatePuzzle();
  GetPixelsRect = {0, 0, engine::gfx::Renderer::kReferenceWidth, engine::gfx::Renderer::kReferenceHeight};
  // CreatePuzzle sets this when it builds a level; the fallback serves a template that was built
  // elsewhere.
  if (!leveleditmgr) leveleditmgr = LevelEditMgr::instance;
  if (!editMode) PlayGame();
}

void PuzzleView::CreatePuzzle() {
  auto* mgr = Mgr::GameMgr::Ins;
  auto* host = parent.get();
  if (!mgr || !host) return;
  const int level = mgr->CurLevelIndex();
  const std::string path = LayoutPath(level);
  if (!Core::ZefGL::ResMgr().Has<Core::Prefab>(path)) {
    engine::Log::Warning("关卡模板不存在:" + path);
    return;
  }
  std::vector<std::string> errors;
  auto layout = ReadLayout(Core::ZefGL::ResMgr().Load<Core::Prefab>(path)->data, &errors);
  if (!layout) {
    engine::Log::Error("关卡模板错误:" + path);
    return;
  }
  engine::GameObject* root = BuildLevelTemplate(*layout, level, host, editMode);
  root->SetAsFirstSibling();
  root->transform().SetLocalPosition({0, 0, 0});
  leveleditmgr = root->GetComponent<LevelEditMgr>();
}

void PuzzleView::PlayGame() { engine::World::Current().scheduler().StartRoutine(this, FirstCount(this)); }

void PuzzleView::StartCount(const engine::Object* owner, std::function<void()> prepare) {
  engine::World::Current().scheduler().StartRoutine(owner ? owner : this, Count(this, std::move(prepare)));
}

void PuzzleView::CaptureBuRect(const engine::gfx::ScreenRect& rect) {
  auto t0 = std::chrono::steady_clock::now();
  auto* cam = m_Camera.get();
  // Without a camera the last image is counted again, and the steps after the count still run.
  if (cam) {
    m_CameraClearFlags = cam->clearFlags;
    const int w = Rules::kCountWidth;
    const int h = Rules::CountImageHeight(static_cast<int>(rect.w), static_cast<int>(rect.h));
    // The camera keeps its offscreen target between counts and the pixels land in the same image.
    cam->RenderToTexture(w, h, mTexture);
    cam->clearFlags = m_CameraClearFlags;
  }
  GetBlackPixelx();
  lastCountSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void PuzzleView::GetBlackPixelx() {
  ++countsRun_;
  BlackNum = static_cast<float>(Rules::CountBlackPixels(mTexture.rgb.data(), mTexture.width, mTexture.height));
  const bool win = Rules::JudgeCount(minBlackNum, BlackNum, AnyPlaced());
  engine::Log::Info("黑色像素:" + std::to_string(static_cast<int>(BlackNum)) + " 阈值:" + std::to_string(minBlackNum));
  // Counts may go on after a win, so won_ keeps the panel and the mask from being triggered twice.
  // The mask is requested at once, while the win itself follows 0.2 seconds later.
  if (win && !won_ && !editMode) {
    won_ = true;
    WinPanelOpen();
    Core::ZefGL::UI().Notify(Core::EGlobal::SetActive_RayMaskPanel, Core::Payload::Of(true));
  }
  isCheck = false;
}

void PuzzleView::WinPanelOpen() {
  engine::World::Current().scheduler().After(this, 0.2, [this] {
    Core::ZefGL::Sys().Notify(Core::EGameLife::OnGameStop, Core::Payload::Of(Core::GameResult::Win));
    // The manager is read when the delay ends, not captured, since the level may be gone by then.
    if (auto* mgr = leveleditmgr.get(); mgr && mgr->Center)
      for (auto& f : mgr->Center->children())
        if (f->childCount() > 0) f->GetChild(0)->SetActive(false);
  });
}

void PuzzleView::CloneBlackPuzzle(engine::GameObject* obj, bool keepSprites) {
  auto* bg = BlackCanvasBG.get();
  if (!obj || !bg) return;
  auto* copy = CopyElement(obj, bg);
  copy->SetName("Black" + obj->name());
  for (int i = 0; i < obj->childCount(); ++i) {
    auto* piece = CopyElement(obj->GetChild(i), copy);
    auto* img = ImageOf(piece);
    if (!img) img = piece->AddComponent<engine::Image>();
    img->SetColor({0, 0, 0, 1});
    img->SetRaycastTarget(false);
    // Picture i belongs to child i, so the order of the children decides which shape each black
    // piece gets.
    if (!keepSprites)
      img->SetSprite(Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Puzzle/qiqiaoban_" + std::to_string(i)));
  }
  // The update methods take the first child of BlackCanvasBG as the silhouette, so the newest copy
  // has to stand there.
  copy->SetAsFirstSibling();
}

void PuzzleView::ClearBoardCopy() {
  auto* center = BlackCanvasCenter.get();
  if (!center) return;
  // Gone from the picture at once: a count later in this frame must not see the old board.
  while (center->childCount() > 0) {
    auto* old = center->GetChild(0);
    old->SetActive(false);
    // Detaching is what lowers the child count and lets the loop end.
    old->SetParent(nullptr, false);
    engine::GameObject::Destroy(old);
  }
}

void PuzzleView::UpdateAlaredtBlackRect() {
  auto* mgr = leveleditmgr.get();
  auto* bg = BlackCanvasBG.get();
  auto* center = BlackCanvasCenter.get();
  if (!mgr || !bg || !center || bg->childCount() == 0 || !mgr->Top || !mgr->Center) return;
  engine::GameObject* silhouette = bg->GetChild(0);
  // Black pieces and slots are paired by index, up to the shorter list. World positions are used
  // because the silhouette and the template hang under different parents.
  for (int i = 0; i < silhouette->childCount() && i < mgr->Top->childCount(); ++i)
    silhouette->GetChild(i)->transform().SetPosition(mgr->Top->GetChild(i)->transform().position());
  ClearBoardCopy();
  auto* copy = CopyElement(mgr->Center.get(), center);
  for (int k = 0; k < mgr->Center->childCount(); ++k) {
    engine::GameObject* frag = mgr->Center->GetChild(k);
    auto* piece = CopyElement(frag, copy);
    auto* img = ImageOf(piece);
    // The copy takes the picture of the black piece with the same name, so that its outline
    // matches the shape it should cover. With no such name it keeps its own picture; with
    // duplicates the last match wins.
    for (auto& s : silhouette->children())
      if (s->name() == frag->name())
        if (auto* si = ImageOf(s.get()); si && img) img->SetSprite(si->sprite());
    piece->transform().SetLocalPosition(frag->transform().localPosition());
  }
}

void PuzzleView::GuideUpdateBlackRext(engine::GameObject* obj) {
  auto* mgr = leveleditmgr.get();
  auto* bg = BlackCanvasBG.get();
  if (!mgr || !bg || bg->childCount() == 0) return;
  engine::GameObject* silhouette = bg->GetChild(0);
  for (int i = 0; i < silhouette->childCount() && i < mgr->Top->childCount(); ++i)
    silhouette->GetChild(i)->transform().SetPosition(mgr->Top->GetChild(i)->transform().position());
  ClearBoardCopy();
  // Only the given object is copied, not the contents of Center, so a fragment can be counted
  // before it is placed.
  CloneFrament(obj, BlackCanvasCenter.get());
}

engine::GameObject* PuzzleView::CloneFrament(engine::GameObject* obj, engine::GameObject* parentObj) {
  if (!obj || !parentObj) return nullptr;
  auto* copy = CopyElement(obj, parentObj);
  // The new parent differs from the old one, so the copied local position could land elsewhere;
  // the world position puts the copy exactly over the source.
  copy->transform().SetPosition(obj->transform().position());
  return copy;
}

}  // namespace PuzzleGame::Scripts
