// WorldRenderer: camera order, the per-frame render pass and the fallback offscreen renderer.
#include "engine/world2d/world_renderer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/game_object.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "engine/world2d/camera.h"

namespace engine {
namespace {

WorldRenderer* g_current = nullptr;

void CollectCameras(GameObject* go, std::vector<Camera*>& out) {
  if (!go->activeInHierarchy() || go->IsDestroying()) return;
  for (auto& c : go->components())
    if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled() && !cam->IsDestroying()) out.push_back(cam);
  for (auto& ch : go->children()) CollectCameras(ch.get(), out);
}

}  // namespace

WorldRenderer::WorldRenderer(World& world) : world_(world) {
  previous_ = g_current;
  g_current = this;
  hook_ = world.AddPhaseHook(World::Phase::Render, [this] { OnRender(); });
  // A camera draws the board every frame.
  dueCheck_ = world.AddDueCheck([this] { return Cameras().empty() ? std::numeric_limits<double>::infinity() : 0.0; });
}

WorldRenderer::~WorldRenderer() {
  world_.RemovePhaseHook(hook_);
  world_.RemoveDueCheck(dueCheck_);
  if (g_current == this) g_current = previous_;
}

WorldRenderer& WorldRenderer::Current() {
  if (!g_current) throw std::logic_error("no world renderer exists");
  return *g_current;
}

bool WorldRenderer::HasCurrent() { return g_current != nullptr; }

gfx::Renderer& WorldRenderer::OffscreenRenderer() {
  if (renderer_) return *renderer_;
  if (!headless_) headless_ = gfx::Renderer::CreateHeadless(1, 1);
  if (!headless_) throw std::runtime_error("WorldRenderer: cannot create a headless renderer");
  return *headless_;
}

std::vector<Camera*> WorldRenderer::Cameras() const {
  std::vector<Camera*> out;
  for (auto& root : world_.roots()) CollectCameras(root.get(), out);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

void WorldRenderer::DrawScreenCameras(gfx::Renderer& r) {
  std::vector<Ref<Camera>> cams;
  for (Camera* c : Cameras())
    if (!c->targetTexture) cams.emplace_back(c);
  for (auto& c : cams)
    if (c && c->isActiveAndEnabled()) c->Render(r, gfx::Renderer::kReferenceWidth, gfx::Renderer::kReferenceHeight);
}

void WorldRenderer::RenderTextureCameras(gfx::Renderer& r) {
  std::vector<Ref<Camera>> cams;
  for (Camera* c : Cameras())
    if (c->targetTexture) cams.emplace_back(c);
  for (auto& ref : cams) {
    Camera* c = ref.get();
    if (!c || !c->isActiveAndEnabled() || !c->targetTexture) continue;
    // Hold the target: a drawable could drop the camera's reference while it renders.
    std::shared_ptr<gfx::RenderTarget> target = c->targetTexture;
    if (!target->valid() || !target->BelongsTo(r.context())) continue;
    const float w = static_cast<float>(target->width()), h = static_cast<float>(target->height());
    r.PushTarget(*target, {0, 0, w, h});
    c->Render(r, w, h);
    r.PopTarget();
  }
}

void WorldRenderer::OnRender() {
  if (!renderer_) return;
  RenderTextureCameras(*renderer_);
  const bool interfaceOwnsScreen = UISystem::HasCurrent() && UISystem::Current().renderer() == renderer_;
  if (!interfaceOwnsScreen && drawScreenCameras) DrawScreenCameras(*renderer_);
}

}  // namespace engine
