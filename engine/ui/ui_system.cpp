#include "engine/ui/ui_system.h"

#include "engine/startup_phases.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_animation.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "engine/world2d/world_renderer.h"

namespace engine {
namespace {
UISystem* g_current = nullptr;
// Canvas space (y up, origin at the centre) to reference pixels (y down, origin top-left).
const gfx::Affine2D kCanvasToScreen{1, 0, 0, -1, 540, 960};

template <class I>
GameObject* HandlerOf(GameObject* go, I** out = nullptr) {
  for (GameObject* g = go; g; g = g->parent()) {
    if (!g->activeInHierarchy()) continue;
    for (auto& c : g->components()) {
      if (!c->enabled() || c->IsDestroying()) continue;
      if (auto* h = dynamic_cast<I*>(c.get())) {
        if (out) *out = h;
        return g;
      }
    }
  }
  return nullptr;
}

// Calls the handler I on every enabled component of `go` that has it.
template <class I, class F>
void Execute(GameObject* go, F call) {
  if (!go) return;
  Ref<GameObject> alive(go);
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components()) comps.emplace_back(c.get());
  for (auto& r : comps) {
    if (!alive) return;
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<I*>(c)) call(h);
  }
}

struct Walk {
  std::vector<std::pair<Canvas*, GameObject*>> canvases;
};
}  // namespace

UISystem::UISystem(World& world) : world_(world) {
  previous_ = g_current;
  g_current = this;
  inputHook_ = world.AddPhaseHook(World::Phase::Input, [this] { ProcessInput(); });
  renderHook_ = world.AddPhaseHook(World::Phase::Render, [this] {
    LayoutNow();
    RenderFrame();
  });
  // Input waiting, a finger held down, or a picture to show again: the next frame is due now.
  dueCheck_ = world.AddDueCheck([this] {
    return !queue_.empty() || pressed_ || (skipUnchanged_ && invalid_) ? 0.0 : std::numeric_limits<double>::infinity();
  });
}

UISystem::~UISystem() {
  world_.RemovePhaseHook(inputHook_);
  world_.RemovePhaseHook(renderHook_);
  world_.RemoveDueCheck(dueCheck_);
  if (g_current == this) g_current = previous_;
}

UISystem& UISystem::Current() {
  if (!g_current) throw std::logic_error("no interface system exists");
  return *g_current;
}
bool UISystem::HasCurrent() { return g_current != nullptr; }

void UISystem::QueuePointerDown(Vec2 s) { queue_.push_back({Kind::Down, s}); }
void UISystem::QueuePointerMove(Vec2 s) { queue_.push_back({Kind::Move, s}); }
void UISystem::QueuePointerUp(Vec2 s) { queue_.push_back({Kind::Up, s}); }
void UISystem::QueueScroll(Vec2 s, Vec2 notches) { queue_.push_back({Kind::Scroll, s, notches}); }

namespace {
void LayoutTree(GameObject* go) {
  if (!go->activeInHierarchy()) return;
  for (auto& c : go->components()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<GridLayoutGroup*>(c.get())) g->SetLayout();
    else if (auto* h = dynamic_cast<HorizontalLayoutGroup*>(c.get())) h->SetLayout();
    else if (auto* v = dynamic_cast<VerticalLayoutGroup*>(c.get())) v->SetLayout();
  }
  for (auto& ch : go->children()) LayoutTree(ch.get());
}

std::vector<std::pair<int, GameObject*>> SortedCanvases(World& w) {
  std::vector<std::pair<int, GameObject*>> out;
  for (auto& r : w.roots())
    if (auto* c = r->GetComponent<Canvas>(); c && r->activeInHierarchy()) out.push_back({c->sortingOrder, r.get()});
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return out;
}
}  // namespace

void UISystem::LayoutNow() {
  for (auto& [order, root] : SortedCanvases(world_)) LayoutTree(root);
}

void UISystem::Collect(std::vector<Item>& out) {
  out.clear();
  struct Frame {
    GameObject* go;
    gfx::Affine2D parent;
    float alpha;
    bool blocks;
    std::optional<gfx::ScreenRect> clip;
  };
  std::vector<Frame> stack;
  for (auto& [order, root] : SortedCanvases(world_)) {
    stack.push_back({root, {}, 1.f, true, std::nullopt});
    while (!stack.empty()) {
      Frame f = stack.back();
      stack.pop_back();
      GameObject* go = f.go;
      if (!go->activeInHierarchy() || go->IsDestroying()) continue;
      gfx::Affine2D world = f.parent * go->transform().LocalMatrix();
      if (std::fabs(world.Determinant()) < 1e-9f) continue;  // scaled to nothing: invisible, untappable
      float alpha = f.alpha;
      bool blocks = f.blocks;
      std::optional<gfx::ScreenRect> clip = f.clip;
      Graphic* graphic = nullptr;
      for (auto& c : go->components()) {
        if (!c->enabled() || c->IsDestroying()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
          alpha *= g->alpha();
          blocks = blocks && g->blocksRaycasts;
        } else if (!graphic) {
          graphic = dynamic_cast<Graphic*>(c.get());
        }
      }
      if (graphic) out.push_back({graphic, world, alpha, blocks, clip});
      if (go->GetComponent<RectMask2D>()) {
        Rect r = go->transform().rect();
        gfx::Affine2D m = kCanvasToScreen * world;
        Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.w, r.y + r.h});
        gfx::ScreenRect mine{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        clip = clip ? gfx::ScreenRect::Intersect(*clip, mine) : mine;
      }
      // Children pushed in reverse so that they pop in tree order.
      auto& kids = go->children();
      for (size_t i = kids.size(); i-- > 0;) stack.push_back({kids[i].get(), world, alpha, blocks, clip});
    }
  }
}

void UISystem::RenderFrame() {
  drawn_ = false;
  if (!renderer_) return;
  const bool cameras = WorldRenderer::HasCurrent() && !WorldRenderer::Current().Cameras().empty();
  // A scene that keeps moving is probed only two frames in eight, so probing costs it little, and
  // it still falls idle within eight frames of coming to rest. One whose bottom stays as it was (a
  // panel over a level at rest) is probed every frame: the probe lets it draw only the top.
  ++frame_;
  // A frame after a sleep (a window that waited for its next pose) is no run of moving frames.
  if (world_.time().unscaledDeltaTime > 2.5f / 60) changedRun_ = 0;
  const bool probe = skipUnchanged_ && !cameras && 
                     (changedRun_ < kProbeEveryFrame || frame_ % 8 < 2 || renderer_->layerInUse());
  std::optional<gfx::SoftClip> damage;
  if (probe) {
    renderer_->BeginProbe();
    Render();
    const uint64_t hash = renderer_->EndProbe();
    const bool same = haveProbe_ && !invalid_ && hash == lastProbe_;
    // What changed since the last probe, when the frame still shows that probe's picture: only
    // those pixels are drawn again (a lock swaying on a card, not the whole lobby).
    damage = renderer_->ProbeDamage(haveProbe_ && !invalid_);
    lastProbe_ = hash;
    haveProbe_ = true;
    if (same) {
      changedRun_ = 0;
      // Nothing to draw: time for one root's texts laid out ahead.
      while (!idleTexts_.empty()) {
        const GameObject* root = idleTexts_.front().get();
        idleTexts_.pop_front();
        if (root) {
          PrepareTexts(*root);
          break;
        }
      }
      return;
    }
    ++changedRun_;
  } else {
    haveProbe_ = false;  // frames drawn unprobed: the last hash no longer says what is shown
  }
  invalid_ = false;
  if (damage) renderer_->SetDamage(*damage);
  const bool layered = probe && renderer_->BeginLayeredFrame();
  Render();
  // A drawing that strayed from its probe is drawn again, every call of it.
  if (layered && !renderer_->EndLayeredFrame()) Render();
  if (damage) renderer_->ClearDamage();
  drawn_ = true;
}

void UISystem::Render() {
  gfx::Renderer& r = *renderer_;
  r.Clear(clearColor);
  // World cameras (a maze board) draw under every canvas.
  if (WorldRenderer::HasCurrent()) WorldRenderer::Current().DrawScreenCameras(r);
  Collect(items_);
  // The pictures this frame shows that still wait for their pixels are decoded side by side first
  // (the software renderer's first frames: a lobby decodes about twenty at once).
  if (r.software() && !r.probing()) {
    std::vector<const gfx::Texture*> pictures;
    for (const auto& it : items_) {
      const auto* img = it.alpha > 0.001f ? dynamic_cast<const Image*>(it.graphic) : nullptr;
      if (img && img->color().a > 0.001f && img->sprite() && img->sprite()->texture && !img->sprite()->texture->decoded())
        pictures.push_back(img->sprite()->texture.get());
    }
    gfx::Texture::DecodeTogether(std::move(pictures));
  }
  float scale = r.PixelScale();
  auto draw = [&](const Item& it) {
    Rect rc = it.graphic->gameObject()->transform().rect();
    UIDrawContext ctx;
    ctx.renderer = &r;
    ctx.size = {rc.w, rc.h};
    ctx.alpha = it.alpha;
    ctx.pixelScale = scale;
    ctx.toScreen = kCanvasToScreen * it.world * gfx::Affine2D{1, 0, 0, -1, rc.x, rc.y + rc.h};
    if (auto* sel = it.graphic->gameObject()->GetComponent<Selectable>(); sel && sel->targetGraphic() == it.graphic)
      ctx.tint = sel->CurrentTint();
    if (it.clip) r.SetClip(*it.clip); else r.ClearClip();
    it.graphic->Draw(ctx);
  };
  InDrawOrder(items_, order_);
  for (const Item* it : order_) draw(*it);
  r.ClearClip();
  if (!r.probing()) StartupPhases::Mark("first render");
}

void UISystem::PrefetchPictures(const GameObject& root) {
  std::vector<const gfx::Texture*> pictures;
  auto add = [&](const SpritePtr& s) {
    if (s && s->texture) pictures.push_back(s->texture.get());
  };
  for (const Image* img : root.GetComponentsInChildren<Image>(true)) add(img->sprite());
  for (const SkeletonAnimation* anim : root.GetComponentsInChildren<SkeletonAnimation>(true))
    for (const SpritePtr& s : anim->sprites()) add(s);
  gfx::Texture::Prefetch(std::move(pictures));
}

void UISystem::PrepareTextsWhenIdle(GameObject& root) {
  // Only a window skips frames; without one nothing would ever take them from the queue.
  if (!renderer_ || !skipUnchanged_) return;
  for (const Ref<GameObject>& queued : idleTexts_)
    if (queued == &root) return;
  idleTexts_.push_back(Ref<GameObject>(&root));
}

void UISystem::PrepareTexts(const GameObject& root) {
  if (!renderer_) return;
  const float scale = renderer_->PixelScale();
  for (const Text* text : root.GetComponentsInChildren<Text>(true)) {
    // The context Render gives the text when it is shown where it stands now.
    const Transform& t = text->gameObject()->transform();
    const Rect rc = t.rect();
    UIDrawContext ctx;
    ctx.renderer = renderer_;
    ctx.size = {rc.w, rc.h};
    ctx.pixelScale = scale;
    ctx.toScreen = kCanvasToScreen * t.WorldMatrix() * gfx::Affine2D{1, 0, 0, -1, rc.x, rc.y + rc.h};
    text->Prepare(ctx);
  }
}

void UISystem::InDrawOrder(const std::vector<Item>& items, std::vector<const Item*>& out) {
  out.clear();
  for (bool top : {false, true})
    for (auto& it : items)
      if (it.alpha > 0.001f && it.graphic->drawOnTop() == top) out.push_back(&it);
}

std::vector<const Graphic*> UISystem::DrawOrder() {
  LayoutNow();
  std::vector<Item> items;
  Collect(items);
  std::vector<const Item*> order;
  InDrawOrder(items, order);
  std::vector<const Graphic*> out;
  for (const Item* it : order) out.push_back(it->graphic);
  return out;
}

std::vector<RaycastResult> UISystem::RaycastAll(Vec2 p) {
  LayoutNow();
  std::vector<Item> items;
  Collect(items);
  // Tree order only: drawing an element on top (a guide's highlight) does not change what a tap hits.
  std::vector<RaycastResult> hits;
  Vec2 screen = CanvasToScreen(p);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget() || !it->blocks) continue;
    if (it->clip && !it->clip->Contains(screen)) continue;
    auto inv = it->world.Inverse();
    if (!inv) continue;
    Vec2 l = inv->Apply(p);
    Rect rc = g->gameObject()->transform().rect();
    if (rc.w <= 0 || rc.h <= 0 || !rc.Contains(l)) continue;
    float u = (l.x - rc.x) / rc.w, v = 1 - (l.y - rc.y) / rc.h;
    if (!g->HitAt(u, v)) continue;
    hits.push_back({g, g->gameObject()});
  }
  return hits;
}

gfx::ScreenRect UISystem::ScreenBounds(const GameObject& go) {
  auto c = go.transform().WorldCorners();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& p : c) {
    Vec2 s = CanvasToScreen(p);
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool UISystem::IsVisible(const GameObject& go) {
  if (!go.activeInHierarchy()) return false;
  if (std::fabs(go.transform().WorldMatrix().Determinant()) < 1e-9f) return false;
  for (const GameObject* g = &go; g; g = g->parent())
    if (auto* grp = g->GetComponent<CanvasGroup>(); grp && grp->alpha() <= 0.001f) return false;
  return true;
}

void UISystem::ProcessInput() {
  while (!queue_.empty()) {
    Event e = queue_.front();
    queue_.pop_front();
    Vec2 p = ScreenToCanvas(e.pos);
    switch (e.kind) {
      case Kind::Down: Down(p); break;
      case Kind::Move: Move(p); break;
      case Kind::Up: Up(p); break;
      case Kind::Scroll: Scroll(p, e.scroll); break;
    }
  }
}

void UISystem::Down(Vec2 p) {
  if (pressed_) Up(last_);  // a lost release: finish the old press first
  data_ = PointerEventData{};
  data_.position = data_.pressPosition = last_ = p;
  pressed_ = true;
  auto hits = RaycastAll(p);
  // Weak: a down handler may destroy what was hit (a scene switch, an immediate destroy).
  Ref<GameObject> cur(hits.empty() ? nullptr : hits.front().gameObject);
  data_.pointerCurrentRaycast = cur;
  data_.eligibleForClick = true;
  Ref<GameObject> press(HandlerOf<IPointerDownHandler>(cur.get()));
  if (press) Execute<IPointerDownHandler>(press.get(), [&](auto* h) { h->OnPointerDown(data_); });
  else press = HandlerOf<IPointerClickHandler>(cur.get());
  data_.pointerPress = press;
  data_.pointerDrag = HandlerOf<IDragHandler>(cur.get());
}

void UISystem::Move(Vec2 p) {
  if (!pressed_) {
    last_ = p;
    return;
  }
  data_.delta = p - last_;
  data_.position = last_ = p;
  GameObject* drag = data_.pointerDrag.get();
  if (drag && !data_.dragging && (p - data_.pressPosition).Length() >= dragThreshold) {
    data_.dragging = true;
    Execute<IBeginDragHandler>(drag, [&](auto* h) { h->OnBeginDrag(data_); });
    if (data_.pointerPress.get() != data_.pointerDrag.get()) {
      Execute<IPointerUpHandler>(data_.pointerPress.get(), [&](auto* h) { h->OnPointerUp(data_); });
      data_.eligibleForClick = false;
      data_.pointerPress = nullptr;
    }
  }
  if (data_.dragging && (drag = data_.pointerDrag.get()))
    Execute<IDragHandler>(drag, [&](auto* h) { h->OnDrag(data_); });
}

void UISystem::Scroll(Vec2 p, Vec2 notches) {
  auto hits = RaycastAll(p);
  if (hits.empty()) return;
  GameObject* target = HandlerOf<IScrollHandler>(hits.front().gameObject);
  if (!target) return;
  PointerEventData e;
  e.position = p;
  e.scrollDelta = notches;
  Execute<IScrollHandler>(target, [&](auto* h) { h->OnScroll(e); });
}

void UISystem::Up(Vec2 p) {
  if (!pressed_) return;
  if (p != last_) Move(p);
  pressed_ = false;
  data_.position = p;
  auto hits = RaycastAll(p);
  Ref<GameObject> cur(hits.empty() ? nullptr : hits.front().gameObject);
  data_.pointerCurrentRaycast = cur;
  Ref<GameObject> press = data_.pointerPress;
  if (press) {
    Execute<IPointerUpHandler>(press.get(), [&](auto* h) { h->OnPointerUp(data_); });
    if (press && data_.eligibleForClick && HandlerOf<IPointerClickHandler>(cur.get()) == press.get())
      Execute<IPointerClickHandler>(press.get(), [&](auto* h) { h->OnPointerClick(data_); });
  }
  if (data_.dragging)
    if (GameObject* drag = data_.pointerDrag.get())
      Execute<IEndDragHandler>(drag, [&](auto* h) { h->OnEndDrag(data_); });
  data_ = PointerEventData{};
}

}  // namespace engine
