// Camera: view matrices, collecting what a camera sees in draw order, and offscreen rendering.
#include "engine/world2d/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/game_object.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/renderer.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "engine/world2d/renderer2d.h"
#include "engine/world2d/world_renderer.h"

namespace engine {
namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.f;

// Exactly one of the two pointers is set, and Render picks the way of drawing by it.
struct DrawItem {
  int order;
  Renderer2D* renderer;  // a world drawable, or
  Graphic* graphic;      // an interface element
  // Product of the CanvasGroup alphas down to the element; world drawables carry 1 and it is not
  // read for them.
  float alpha;
};

// Walks depth first, parent before children, which is the draw order among equal sorting orders.
// An inactive object cuts off its whole subtree, while one on an unseen layer only leaves out
// itself. `alpha` is passed by value, so a group fades its own subtree and not its siblings.
void Collect(const Camera& cam, GameObject* go, bool inCanvas, int canvasOrder, float alpha,
             std::vector<DrawItem>& out) {
  if (!go->activeInHierarchy() || go->IsDestroying()) return;
  bool sees = cam.SeesLayer(go->layer());
  bool graphicTaken = false;
  for (auto& c : go->components()) {
    if (!c->enabled() || c->IsDestroying()) continue;
    if (auto* r = dynamic_cast<Renderer2D*>(c.get())) {
      if (sees) out.push_back({r->sortingOrder, r, nullptr, 1});
    } else if (inCanvas) {
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
        alpha *= g->alpha();
      } else if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && !graphicTaken) {
        graphicTaken = true;  // the interface draws one graphic per element
        if (sees && cam.renderInterface) out.push_back({canvasOrder, nullptr, gr, alpha});
      }
    }
  }
  for (auto& ch : go->children()) Collect(cam, ch.get(), inCanvas, canvasOrder, alpha, out);
}

void DrawGraphic(const DrawItem& it, const CameraDrawContext& ctx) {
  if (it.alpha <= 0.001f) return;
  GameObject* go = it.graphic->gameObject();
  gfx::Affine2D world = go->transform().WorldMatrix();
  // An element scaled to nothing has a matrix that cannot be inverted and covers no area.
  if (std::fabs(world.Determinant()) < 1e-12f) return;
  // For a rectangle at (-50, -20) sized 100 by 40, the last matrix below sends drawing point (0,
  // 0) to local (-50, 20), the top-left corner, and (100, 40) to (50, -20).
  Rect rc = go->transform().rect();
  UIDrawContext ui;
  ui.renderer = ctx.renderer;
  ui.size = {rc.w, rc.h};
  ui.alpha = it.alpha;
  ui.pixelScale = ctx.renderer->PixelScale() * ctx.pixelsPerUnit;
  // The element's local rectangle is drawn y down from its top-left corner.
  ui.toScreen = ctx.worldToTarget * world * gfx::Affine2D{1, 0, 0, -1, rc.x, rc.y + rc.h};
  // A Selectable may target a graphic on another element; the tint applies only when it targets
  // this one.
  if (auto* sel = go->GetComponent<Selectable>(); sel && sel->targetGraphic() == it.graphic) ui.tint = sel->CurrentTint();
  it.graphic->Draw(ui);
}

}  // namespace

gfx::Affine2D Camera::WorldToTargetMatrix(float width, float height) const {
  // The floor keeps the division below from being by zero.
  const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  // Target pixels per world unit, with orthographicSize as half the visible height: height 640 and
  // size 5 give 64.
  const float k = (height / 2) / size;
  Vec3 p = transform().position();
  float angle = transform().eulerAngles().z * kDeg;
  // y flips from the world's up to the target's down; the view turns against the camera.
  return gfx::Affine2D{k, 0, 0, -k, width / 2, height / 2} * gfx::Affine2D::Rotate(-angle) *
         gfx::Affine2D::Translate(-p.x, -p.y);
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
  auto inv = WorldToTargetMatrix(gfx::Renderer::kReferenceWidth, gfx::Renderer::kReferenceHeight).Inverse();
  // Screen points are in the renderer's reference size, not that of any one target. Without an
  // inverse the camera's own position is returned.
  return inv ? inv->Apply(screen) : transform().position().xy();
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  return WorldToTargetMatrix(gfx::Renderer::kReferenceWidth, gfx::Renderer::kReferenceHeight).Apply(world.xy());
}

void Camera::Render(gfx::Renderer& renderer, float width, float height) {
  if (clearFlags == CameraClearFlags::SolidColor) renderer.Clear(backgroundColor);
  std::vector<DrawItem> items;
  World& w = World::Current();
  for (auto& root : w.roots()) {
    auto* canvas = root->GetComponent<Canvas>();
    // Only a Canvas on the root counts, and its sortingOrder applies to every graphic beneath it.
    Collect(*this, root.get(), canvas != nullptr, canvas ? canvas->sortingOrder : 0, 1.f, items);
  }
  // The sort must be stable, or items of equal order would lose the tree order from Collect.
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
  CameraDrawContext ctx;
  ctx.renderer = &renderer;
  ctx.worldToTarget = WorldToTargetMatrix(width, height);
  // Same floor as in WorldToTargetMatrix, so both scales agree.
  ctx.pixelsPerUnit = (height / 2) / (orthographicSize > 1e-6f ? orthographicSize : 1e-6f);
  // A drawable may destroy things while drawing; check each one is still there.
  std::vector<Ref<Component>> alive;
  alive.reserve(items.size());
  // The references are taken before the first draw, while every pointer in the list is still good.
  for (auto& it : items) alive.emplace_back(it.renderer ? static_cast<Component*>(it.renderer) : it.graphic);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!alive[i]) continue;
    if (items[i].renderer) items[i].renderer->Draw(ctx);
    else DrawGraphic(items[i], ctx);
  }
}

CameraImage Camera::RenderToTexture(int width, int height) {
  if (WorldRenderer::HasCurrent()) return RenderToTexture(WorldRenderer::Current().OffscreenRenderer(), width, height);
  // No world renderer: a throwaway software renderer still gives the right pixels.
  auto headless = gfx::Renderer::CreateHeadless(1, 1);
  if (!headless) return {};
  CameraImage img = RenderToTexture(*headless, width, height);
  scratch_.reset();  // it belongs to the renderer that goes now
  return img;
}

CameraImage Camera::RenderToTexture(gfx::Renderer& renderer, int width, int height) {
  CameraImage img;
  RenderInto(renderer, width, height, img);
  return img;
}

bool Camera::RenderToTexture(int width, int height, CameraImage& into) {
  if (WorldRenderer::HasCurrent()) return RenderInto(WorldRenderer::Current().OffscreenRenderer(), width, height, into);
  // With no current world renderer, this overload takes the throwaway path and does not come back
  // here.
  into = RenderToTexture(width, height);
  return !into.empty();
}

bool Camera::RenderInto(gfx::Renderer& renderer, int width, int height, CameraImage& img) {
  // Emptied first, so every failure below leaves an image without size or pixels. Clearing the
  // vector keeps its memory for a caller that renders again into the same image.
  img.width = img.height = 0;
  img.rgb.clear();
  if (width <= 0 || height <= 0) {
    Log::Error("Camera.RenderToTexture: bad size " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  // The target is kept between calls and replaced only when it is invalid, its size differs or it
  // belongs to another renderer's context.
  if (!scratch_ || !scratch_->valid() || scratch_->width() != width || scratch_->height() != height ||
      !scratch_->BelongsTo(renderer.context())) {
    scratch_.reset();
    scratch_ = std::make_unique<gfx::RenderTarget>(renderer, width, height);
  }
  if (!scratch_->valid()) return false;
  renderer.PushTarget(*scratch_, {0, 0, static_cast<float>(width), static_cast<float>(height)});
  // Render clears only for SolidColor; without this, the picture from the last call would show
  // through in the reused target.
  if (clearFlags != CameraClearFlags::SolidColor) renderer.Clear({0, 0, 0, 0});
  Render(renderer, static_cast<float>(width), static_cast<float>(height));
  renderer.PopTarget();
  // Three bytes per pixel: a 4 by 2 image must give 24.
  if (!scratch_->ReadRGB(img.rgb) || img.rgb.size() != static_cast<size_t>(width) * height * 3) {
    img.rgb.clear();
    return false;
  }
  img.width = width;
  img.height = height;
  return true;
}

}  // namespace engine
