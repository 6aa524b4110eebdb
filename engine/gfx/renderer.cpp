// Renderer: window and headless set-up, letterbox view, geometry submission, clipping and read-back.
#include "engine/gfx/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/gfx/picture_file.h"
#include "engine/gfx/png_write.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/texture.h"
#include "engine/log.h"
#include "engine/startup_phases.h"

namespace engine::gfx {

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

constexpr uint64_t kFnvBasis = 1469598103934665603ull;

// FNV-1a: simple, and the frames it tells apart are a few kilobytes of calls.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t ClearHash(Color color) { return Fnv(kFnvBasis, &color, sizeof color) ^ 'C'; }

uint32_t ToArgb(Color c) {
  return static_cast<uint32_t>(ToByte(c.a)) << 24 | static_cast<uint32_t>(ToByte(c.r)) << 16 |
         static_cast<uint32_t>(ToByte(c.g)) << 8 | ToByte(c.b);
}

void ArgbToRgba(const uint32_t* src, uint8_t* dst, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = src[i];
    dst[4 * i + 0] = static_cast<uint8_t>(p >> 16);
    dst[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    dst[4 * i + 2] = static_cast<uint8_t>(p);
    dst[4 * i + 3] = static_cast<uint8_t>(p >> 24);
  }
}

// SDL's software renderer turns upright quads into blits whose source rectangle it truncates: keep texel
// edges that float error puts a hair below a whole texel on the right side of it.
float NudgeTexel(float u, int size) {
  const float t = u * static_cast<float>(size), whole = std::round(t);
  if (whole <= 0 || whole >= static_cast<float>(size) || std::fabs(t - whole) > 1e-3f) return u;
  return (whole + 1e-3f) / static_cast<float>(size);
}

// Without a GPU, SDL's GL renderer is Mesa's software one: our own rasteriser does the same work and
// lays only the changed pixels on the window. The render device tells a GPU apart without starting GL.
bool UseOwnRasteriser() {
#ifdef __EMSCRIPTEN__
  return false;  // the page draws through WebGL
#else
  if (const char* choice = std::getenv("MINDLOFT_RENDERER")) {
    if (std::string(choice) == "software") return true;
    if (std::string(choice) == "gpu") return false;
    Log::Warning("Renderer: MINDLOFT_RENDERER is \"software\" or \"gpu\", not " + Log::Quote(choice));
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("renderD", 0) == 0) return false;
  return !fs::exists("/dev/nvidia0", ec);
#endif
}

void WindowPixels(SDL_Window* window, int* w, int* h) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_GetWindowSizeInPixels(window, w, h);
#else
  SDL_GetWindowSize(window, w, h);
#endif
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, int width, int height, bool fullscreen,
                                                  std::optional<int> x, std::optional<int> y) {
  std::unique_ptr<Renderer> r(new Renderer());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Renderer: no video: ") + SDL_GetError());
    return nullptr;
  }
  r->videoInit_ = true;
  if (width <= 0 || height <= 0) {
    // A phone-shaped window that fits the screen, title bar included, with the panel left free.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) usable = {0, 0, 1080, 1130};
    height = std::max(320, static_cast<int>(usable.h * 0.85f));
    width = height * 9 / 16;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  r->window_ = SDL_CreateWindow(title.c_str(), x.value_or(SDL_WINDOWPOS_CENTERED), y.value_or(SDL_WINDOWPOS_CENTERED),
                                width, height, flags);
  if (!r->window_) {
    Log::Error(std::string("Renderer: cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  if (UseOwnRasteriser()) {
    // The window's own framebuffer (shared memory on X11); SDL would otherwise start GL to test for
    // a faster path behind it. The environment may still say otherwise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(r->window_)) {
      r->softWindow_ = true;
      r->context_ = std::make_shared<RenderContext>();
      r->EnsureSoftFrame();
      r->UpdateScreenView();
      r->ApplyClip();
      Log::Info("Renderer: own rasteriser on the window's framebuffer");
      return r;
    }
    Log::Warning(std::string("Renderer: no window framebuffer, using SDL's renderer: ") + SDL_GetError());
  }
  SDL_Renderer* sdl = SDL_CreateRenderer(
      r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl) {
    Log::Warning(std::string("Renderer: no accelerated renderer, using software: ") + SDL_GetError());
    sdl = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!sdl) {
    Log::Error(std::string("Renderer: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  r->context_ = std::make_shared<RenderContext>(RenderContext{sdl});
  SDL_RendererInfo info;
  r->sdlSoftware_ = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (SDL_GetRendererInfo(sdl, &info) == 0) Log::Info(std::string("Renderer: SDL renderer ") + info.name);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  r->UpdateScreenView();
  return r;
}

void Renderer::ToggleFullscreen() {
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Renderer::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Renderer::WindowPlacement(int& x, int& y, int& w, int& h) const {
  if (!window_) return false;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  return true;
}

void Renderer::SetWindowIcon(const std::string& pngPath) {
  if (!window_) return;
  SDL_Surface* icon = DecodePicture(FastestPictureFile(pngPath));
  if (!icon) {
    Log::Warning("Renderer: no window icon: " + Log::Quote(pngPath));
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<Renderer> r(new Renderer());
  r->width_ = width;
  r->height_ = height;
  r->screen_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  r->context_ = std::make_shared<RenderContext>();
  r->UpdateScreenView();
  r->ApplyClip();
  return r;
}

Renderer::~Renderer() {
  SDL_Renderer* sdl = context_ ? context_->sdl : nullptr;
  if (frame_) SDL_DestroyTexture(frame_);
  context_.reset();  // textures and targets see the renderer as gone from here on
  if (sdl) SDL_DestroyRenderer(sdl);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Renderer::outputWidth() const {
  if (headless()) return width_;
  int w = 0, h = 0;
  if (softWindow_) WindowPixels(window_, &w, &h);
  else SDL_GetRendererOutputSize(context_->sdl, &w, &h);
  return w;
}

int Renderer::outputHeight() const {
  if (headless()) return height_;
  int w = 0, h = 0;
  if (softWindow_) WindowPixels(window_, &w, &h);
  else SDL_GetRendererOutputSize(context_->sdl, &w, &h);
  return h;
}

ScreenRect Renderer::ReferenceViewport() const {
  const float ow = static_cast<float>(outputWidth()), oh = static_cast<float>(outputHeight());
  const float s = std::min(ow / kReferenceWidth, oh / kReferenceHeight);
  // Whole-pixel margins keep text and tiles on the pixel grid.
  const float x = std::round((ow - kReferenceWidth * s) / 2), y = std::round((oh - kReferenceHeight * s) / 2);
  return {x, y, kReferenceWidth * s, kReferenceHeight * s};
}

void Renderer::UpdateScreenView() {
  if (!stack_.empty()) return;
  const ScreenRect vp = ReferenceViewport();
  const float s = vp.w / kReferenceWidth;
  // Into the window's frame picture the reference area starts at its corner.
  if (frame_ || softWindow_) view_ = Affine2D{s, 0, 0, s, 0, 0};
  else view_ = Affine2D{s, 0, 0, s, vp.x, vp.y};
}

std::pair<int, int> Renderer::LetterboxPixels() const {
  const ScreenRect vp = ReferenceViewport();
  return {std::max(1, static_cast<int>(std::lround(vp.w))), std::max(1, static_cast<int>(std::lround(vp.h)))};
}

bool Renderer::EnsureSoftFrame() {
  const auto [w, h] = LetterboxPixels();
  if (w == width_ && h == height_ && !screen_.empty()) return false;
  width_ = w;
  height_ = h;
  screen_.assign(static_cast<size_t>(w) * h, 0xFF000000u);
  screen_.shrink_to_fit();
  presentAll_ = true;
  return true;
}

bool Renderer::EnsureFrame() {
  if (software() || !stack_.empty()) return frame_ != nullptr;
  const auto [w, h] = LetterboxPixels();
  if (frame_ && w == frameW_ && h == frameH_) return true;
  SDL_Renderer* sdl = context_->sdl;
  SDL_SetRenderTarget(sdl, nullptr);
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!frame_) {
    // Without target pictures the frame goes straight to the window, bars in the clear colour.
    Log::Warning(std::string("Renderer: no frame picture: ") + SDL_GetError());
    frameW_ = frameH_ = 0;
    return false;
  }
  frameW_ = w;
  frameH_ = h;
  SDL_SetRenderTarget(sdl, frame_);
  return true;
}

Vec2 Renderer::WindowToReference(float x, float y) const {
  float px = x, py = y;
  if (window_) {
    // Window events come in points; with high DPI the output has more pixels than that.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0) {
      px = x * static_cast<float>(outputWidth()) / static_cast<float>(ww);
      py = y * static_cast<float>(outputHeight()) / static_cast<float>(wh);
    }
  }
  const ScreenRect vp = ReferenceViewport();
  const float s = vp.w / kReferenceWidth;
  if (s <= 0) return {0, 0};
  return {(px - vp.x) / s, (py - vp.y) / s};
}

float Renderer::PixelScale() const { return std::sqrt(std::fabs(view_.Determinant())); }

SoftSurface Renderer::CurrentSoft() {
  if (!stack_.empty()) return stack_.back().target->soft();
  return {screen_.data(), width_, height_, width_};
}

void Renderer::BeginProbe() {
  probing_ = true;
  probeHash_ = kFnvBasis;
  const int size[2] = {outputWidth(), outputHeight()};
  Mix(size, sizeof size);
  probeCalls_.clear();
  probeWhole_ = false;
  planReady_ = false;
}

int Renderer::FrameWidth() const { return software() ? width_ : frame_ ? frameW_ : outputWidth(); }
int Renderer::FrameHeight() const { return software() ? height_ : frame_ ? frameH_ : outputHeight(); }

std::optional<SoftClip> Renderer::ProbeDamage(bool lastStillShown) {
  // Only a kept frame can be mended in part: the software frame or a window's frame picture.
  const bool kept = software() || frame_ != nullptr;
  bool usable = kept && lastStillShown && lastProbeUsable_ && !probeWhole_ && stack_.empty() &&
                probeCalls_.size() == lastProbeCalls_.size() && lastProbeW_ == FrameWidth() &&
                lastProbeH_ == FrameHeight();
  std::optional<SoftClip> d;
  for (size_t i = 0; usable && i < probeCalls_.size(); ++i) {
    if (probeCalls_[i].hash == lastProbeCalls_[i].hash) continue;
    for (const SoftClip& b : {probeCalls_[i].box, lastProbeCalls_[i].box}) {
      if (b.x0 >= b.x1 || b.y0 >= b.y1) continue;
      d = d ? SoftClip{std::min(d->x0, b.x0), std::min(d->y0, b.y0), std::max(d->x1, b.x1), std::max(d->y1, b.y1)} : b;
    }
  }
  PlanLayer(lastStillShown);
  lastProbeCalls_.swap(probeCalls_);
  lastProbeUsable_ = !probeWhole_;
  lastProbeW_ = FrameWidth();
  lastProbeH_ = FrameHeight();
  // Calls that differ only in order, or a change nearly everywhere: the whole frame. So is a frame
  // that keeps a new layer: all of it must be drawn for that.
  if (!usable || !d || plan_.take > 0) return std::nullopt;
  if (int64_t{d->x1 - d->x0} * (d->y1 - d->y0) * 2 > int64_t{FrameWidth()} * FrameHeight()) return std::nullopt;
  return d;
}

void Renderer::SetDamage(const SoftClip& pixels) {
  damage_ = pixels;
  ApplyClip();
}

void Renderer::ClearDamage() {
  damage_.reset();
  ApplyClip();
}

int64_t Renderer::Gain(size_t from, size_t to) const {
  int64_t pixels = 0;
  for (size_t i = from; i < to; ++i) {
    const SoftClip& b = probeCalls_[i].box;
    pixels += int64_t{std::max(0, b.x1 - b.x0)} * std::max(0, b.y1 - b.y0);
  }
  return pixels;
}

void Renderer::PlanLayer(bool lastStillShown) {
  plan_.skip = plan_.take = 0;
  plan_.calls.clear();
  layerFits_ = layerKept_ = false;
  planReady_ = software() && !probeWhole_ && stack_.empty();
  if (!planReady_) return;
  const size_t n = probeCalls_.size();
  const int w = FrameWidth(), h = FrameHeight();
  const size_t kept = layerCalls_.size();
  if (kept > 0 && kept <= n && layerW_ == w && layerH_ == h) {
    layerFits_ = std::equal(layerCalls_.begin(), layerCalls_.end(), probeCalls_.begin(),
                            [](uint64_t a, const ProbeCall& c) { return a == c.hash; });
  }
  // The calls unchanged since the last probe: a layer kept of them serves the next frame as well.
  size_t same = 0;
  if (lastProbeUsable_ && lastProbeW_ == w && lastProbeH_ == h) {
    const size_t most = std::min(n, lastProbeCalls_.size());
    while (same < most && probeCalls_[same].hash == lastProbeCalls_[same].hash) ++same;
  }
  // A frame at rest, as shown: the frame itself is the layer of all its calls, kept without drawing
  // anything (the next frame is skipped anyway), so that whatever opens over it draws only itself.
  if (lastStillShown && same == n && same == lastProbeCalls_.size() && !(layerFits_ && kept == n) &&
      Gain(1, n) * 4 >= int64_t{w} * h) {
    plan_.calls.clear();
    for (const ProbeCall& c : probeCalls_) plan_.calls.push_back(c.hash);
    TakeLayer(n);
    layerFits_ = true;
    planReady_ = false;
    return;
  }
  plan_.skip = layerFits_ ? kept : 0;
  // A new layer costs two copies of the frame (keeping it, then laying it down); it pays when the
  // calls it adds cover at least a quarter of the frame. The clear counts for nothing: laying the
  // layer down replaces it.
  if (same > plan_.skip && Gain(std::max<size_t>(plan_.skip, 1), same) * 4 >= int64_t{w} * h) plan_.take = same;
  // A layer nothing fits any more gives its memory back.
  if (!layerFits_ && plan_.take == 0) DropLayer();
  plan_.calls.reserve(n);
  for (const ProbeCall& c : probeCalls_) plan_.calls.push_back(c.hash);
}

bool Renderer::BeginLayeredFrame() {
  layered_ = planReady_ && (plan_.skip > 0 || plan_.take > 0);
  planReady_ = false;
  drawnCalls_ = 0;
  layerBroken_ = false;
  // A frame mended in a rectangle holds the last frame outside it: nothing to keep.
  if (damage_) plan_.take = 0;
  if (layered_ && plan_.skip == 0 && plan_.take == 0) layered_ = false;
  return layered_;
}

bool Renderer::EndLayeredFrame() {
  if (!layered_) return true;
  layered_ = false;
  // Every call came from the layer, or the calls to keep ran to the end of the frame.
  if (!layerBroken_ && drawnCalls_ == plan_.skip && plan_.skip > 0) RestoreLayer();
  if (!layerBroken_ && drawnCalls_ == plan_.take && plan_.take > 0) TakeLayer(plan_.take);
  const bool ok = !layerBroken_ && drawnCalls_ == plan_.calls.size();
  if (!ok) DropLayer();
  return ok;
}

bool Renderer::FromLayer(uint64_t callHash) {
  const size_t i = drawnCalls_++;
  if (i < std::max(plan_.skip, plan_.take) && (i >= plan_.calls.size() || callHash != plan_.calls[i]))
    layerBroken_ = true;
  if (i < plan_.skip) return true;
  if (layerBroken_) return false;
  if (i == plan_.skip && plan_.skip > 0) RestoreLayer();  // before the first call drawn
  if (i == plan_.take && plan_.take > 0) TakeLayer(i);
  return false;
}

void Renderer::RestoreLayer() {
  const SoftClip c = damage_ ? *damage_ : SoftClip{0, 0, width_, height_};
  const int x0 = std::max(0, c.x0), x1 = std::min(width_, c.x1);
  if (layer_.size() != screen_.size()) {
    layerBroken_ = true;  // nothing to lay down: the frame is drawn again in full
    return;
  }
  if (x0 >= x1) return;
  for (int y = std::max(0, c.y0); y < std::min(height_, c.y1); ++y) {
    const size_t at = static_cast<size_t>(y) * width_;
    std::copy(layer_.begin() + at + x0, layer_.begin() + at + x1, screen_.begin() + at + x0);
  }
}

void Renderer::TakeLayer(size_t calls) {
  layer_ = screen_;
  layerCalls_.assign(plan_.calls.begin(), plan_.calls.begin() + calls);
  layerW_ = width_;
  layerH_ = height_;
  layerKept_ = true;
}

void Renderer::DropLayer() {
  layer_.clear();
  layer_.shrink_to_fit();
  layerCalls_.clear();
  layerFits_ = false;
}

uint64_t Renderer::EndProbe() {
  probing_ = false;
  return probeHash_;
}

void Renderer::Mix(const void* data, size_t size) { probeHash_ = Fnv(probeHash_, data, size); }

void Renderer::Clear(Color color) {
  UpdateScreenView();  // the window may have been resized since the last frame
  if (probing_) {
    const char tag = 'C';
    Mix(&tag, 1);
    Mix(&color, sizeof color);
    if (stack_.empty()) probeCalls_.push_back({ClearHash(color), {0, 0, FrameWidth(), FrameHeight()}});
    return;
  }
  if (software()) {
    if (softWindow_ && stack_.empty() && EnsureSoftFrame()) {
      damage_.reset();  // a frame made anew (the window was resized) holds nothing worth keeping
      ApplyClip();
      DropLayer();
      layered_ = false;
    }
    const bool mend = damage_.has_value() && stack_.empty();
    const SoftSurface s = CurrentSoft();
    if (softWindow_ && stack_.empty()) {
      // Everything a frame draws lies inside what its clear covers: that is what Present lays on.
      const SoftClip c = mend ? *damage_ : SoftClip{0, 0, s.width, s.height};
      unpresented_ = unpresented_ ? SoftClip{std::min(unpresented_->x0, c.x0), std::min(unpresented_->y0, c.y0),
                                             std::max(unpresented_->x1, c.x1), std::max(unpresented_->y1, c.y1)}
                                  : c;
    }
    if (layered_ && stack_.empty() && FromLayer(ClearHash(color))) return;
    if (!mend) {
      FillSoft(s, ToArgb(color));
      return;
    }
    const int x0 = std::max(0, damage_->x0), x1 = std::min(s.width, damage_->x1);
    for (int y = std::max(0, damage_->y0); y < std::min(s.height, damage_->y1); ++y)
      if (x0 < x1) std::fill(s.pixels + static_cast<size_t>(y) * s.pitch + x0, s.pixels + static_cast<size_t>(y) * s.pitch + x1, ToArgb(color));
    return;
  }
  SDL_Renderer* sdl = context_->sdl;
  if (stack_.empty()) {
    SDL_Texture* before = frame_;
    if (EnsureFrame()) {
      SDL_SetRenderTarget(sdl, frame_);
      UpdateScreenView();
      // A frame made anew holds nothing worth keeping: drawn whole.
      if (frame_ != before) damage_.reset();
      ApplyClip();
    } else {
      damage_.reset();
    }
  }
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
  if (damage_ && stack_.empty()) {
    const SDL_Rect r{damage_->x0, damage_->y0, damage_->x1 - damage_->x0, damage_->y1 - damage_->y0};
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(sdl, &r);
    // Solid-colour shapes after it blend again: they are drawn in the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return;
  }
  SDL_RenderClear(sdl);
}

void Renderer::DrawQuad(const Texture* texture, const UVRect& uv, const Vec2 corners[4], Color tint) {
  if (tint.a <= 0) return;
  const Vertex v[4] = {{corners[0], tint, {uv.u0, uv.v0}},
                       {corners[1], tint, {uv.u1, uv.v0}},
                       {corners[2], tint, {uv.u1, uv.v1}},
                       {corners[3], tint, {uv.u0, uv.v1}}};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  DrawGeometry(texture, v, 4, kIndices, 6);
}

void Renderer::DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
  if (vertexCount <= 0) return;
  if (probing_) {
    // The call's own hash (with the clip it is drawn under), folded into the frame's.
    const uint64_t call = GeometryHash(texture, vertices, vertexCount, indices, indexCount);
    Mix(&call, sizeof call);
    if (stack_.empty()) {
      // Every pixel it may touch, with a margin for rounding and filtering.
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (int i = 0; i < vertexCount; ++i) {
        const Vec2 p = view_.Apply(vertices[i].position);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
      const float W = static_cast<float>(FrameWidth()), H = static_cast<float>(FrameHeight());
      auto at = [](float v, float hi) { return static_cast<int>(std::clamp(v, 0.f, hi)); };
      SoftClip box{at(std::floor(x0) - 2, W), at(std::floor(y0) - 2, H), at(std::ceil(x1) + 2, W), at(std::ceil(y1) + 2, H)};
      if (!(x0 <= x1) || !(y0 <= y1)) box = {0, 0, FrameWidth(), FrameHeight()};  // NaN: anywhere
      probeCalls_.push_back({call, box});
    }
    return;
  }
  if (software()) {
    if (layered_ && stack_.empty()) {
      // Only calls the layer stands in for, or that a new layer keeps, need telling apart.
      const bool named = drawnCalls_ < std::max(plan_.skip, plan_.take);
      if (FromLayer(named ? GeometryHash(texture, vertices, vertexCount, indices, indexCount) : 0)) return;
    }
    static thread_local std::vector<SoftVertex> soft;
    soft.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
      const Vec2 p = view_.Apply(vertices[i].position);
      const Color& c = vertices[i].color;
      soft[i] = {p.x, p.y, vertices[i].uv.x, vertices[i].uv.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
    SoftTexture tex;
    if (texture) tex = texture->Soft();
    DrawSoftTriangles(CurrentSoft(), softClip_, texture ? &tex : nullptr, soft.data(), vertexCount, indices,
                      indexCount);
    return;
  }
  SDL_Texture* t = nullptr;
  if (texture) {
    t = texture->ForRenderer(context_);
    if (!t) return;
  }
  static thread_local std::vector<SDL_Vertex> out;
  out.resize(static_cast<size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    Vec2 p = view_.Apply(vertices[i].position);
    Vec2 uv = vertices[i].uv;
    if (sdlSoftware_) {
      // SDL's software rasteriser truncates positions to whole pixels; rounding first makes a pixel count
      // as covered when its centre is inside, as on a GPU.
      p = {std::floor(p.x + 0.5f), std::floor(p.y + 0.5f)};
      if (texture) uv = {NudgeTexel(uv.x, texture->width()), NudgeTexel(uv.y, texture->height())};
    }
    out[i] = SDL_Vertex{{p.x, p.y}, ToSdl(vertices[i].color), {uv.x, uv.y}};
  }
  if (SDL_RenderGeometry(context_->sdl, t, out.data(), vertexCount, indexCount > 0 ? indices : nullptr,
                         indexCount > 0 ? indexCount : 0) != 0) {
    Log::Warning(std::string("Renderer: geometry rejected: ") + SDL_GetError());
  }
}

uint64_t Renderer::GeometryHash(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount) const {
  uint64_t h = kFnvBasis;
  if (clip_) h = Fnv(h, &*clip_, sizeof *clip_);
  const char tag = 'G';
  h = Fnv(h, &tag, 1);
  const uint64_t id = texture ? texture->id() : 0;
  h = Fnv(h, &id, sizeof id);
  if (texture) {
    const int f = static_cast<int>(texture->filter());
    h = Fnv(h, &f, sizeof f);
  }
  h = Fnv(h, &view_, sizeof view_);
  for (int i = 0; i < vertexCount; ++i) {
    h = Fnv(h, &vertices[i].position, sizeof(Vec2));
    h = Fnv(h, &vertices[i].color, sizeof(Color));
    h = Fnv(h, &vertices[i].uv, sizeof(Vec2));
  }
  h = Fnv(h, &indexCount, sizeof indexCount);
  if (indices && indexCount > 0) h = Fnv(h, indices, sizeof(int) * static_cast<size_t>(indexCount));
  return h;
}

void Renderer::SetClip(const ScreenRect& rect) {
  if (probing_) {
    const char tag = 'S';
    Mix(&tag, 1);
    Mix(&rect, sizeof rect);
  }
  clip_ = rect;
  ApplyClip();
}

void Renderer::ClearClip() {
  if (probing_) {
    const char tag = 'c';
    Mix(&tag, 1);
  }
  clip_.reset();
  ApplyClip();
}

void Renderer::ApplyClip() {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (clip_) {
    // The view only scales and translates, so the clip stays axis-aligned in pixels.
    const Vec2 p0 = view_.Apply({clip_->x, clip_->y});
    const Vec2 p1 = view_.Apply({clip_->Right(), clip_->Bottom()});
    x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x)));
    y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
    x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x)));
    y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
  }
  bool clipped = clip_.has_value();
  if (damage_ && stack_.empty()) {
    if (!clipped) {
      x0 = damage_->x0, y0 = damage_->y0, x1 = damage_->x1, y1 = damage_->y1;
    } else {
      x0 = std::max(x0, damage_->x0), y0 = std::max(y0, damage_->y0);
      x1 = std::min(x1, damage_->x1), y1 = std::min(y1, damage_->y1);
    }
    clipped = true;
  }
  if (software()) {
    const SoftSurface s = CurrentSoft();
    softClip_ = clipped ? SoftClip{x0, y0, x1, y1} : SoftClip{0, 0, s.width, s.height};
    return;
  }
  SDL_Renderer* sdl = context_->sdl;
  if (!clipped) {
    SDL_RenderSetClipRect(sdl, nullptr);
  } else if (x1 <= x0 || y1 <= y0) {
    // SDL treats an empty clip rectangle as "no clip"; a one-pixel clip outside the target draws nothing.
    const SDL_Rect none{-2, -2, 1, 1};
    SDL_RenderSetClipRect(sdl, &none);
  } else {
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(sdl, &r);
  }
}

void Renderer::Present() {
  if (headless()) return;
  if (softWindow_) {
    PresentSoftWindow();
    return;
  }
  SDL_Renderer* sdl = context_->sdl;
  if (frame_ && stack_.empty()) {
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_RenderSetClipRect(sdl, nullptr);
    const ScreenRect vp = ReferenceViewport();
    const int ow = outputWidth(), oh = outputHeight();
    const SDL_Rect dst{static_cast<int>(std::lround(vp.x)), static_cast<int>(std::lround(vp.y)), frameW_, frameH_};
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    // The bars repeat the frame's outermost column or row, so a background runs on to the edge.
    if (dst.x > 0) {
      const SDL_Rect src{0, 0, 1, frameH_}, bar{0, dst.y, dst.x, frameH_};
      SDL_RenderCopy(sdl, frame_, &src, &bar);
    }
    if (dst.x + dst.w < ow) {
      const SDL_Rect src{frameW_ - 1, 0, 1, frameH_}, bar{dst.x + dst.w, dst.y, ow - dst.x - dst.w, frameH_};
      SDL_RenderCopy(sdl, frame_, &src, &bar);
    }
    if (dst.y > 0) {
      const SDL_Rect src{0, 0, frameW_, 1}, bar{0, 0, ow, dst.y};
      SDL_RenderCopy(sdl, frame_, &src, &bar);
    }
    if (dst.y + dst.h < oh) {
      const SDL_Rect src{0, frameH_ - 1, frameW_, 1}, bar{0, dst.y + dst.h, ow, oh - dst.y - dst.h};
      SDL_RenderCopy(sdl, frame_, &src, &bar);
    }
    SDL_RenderCopy(sdl, frame_, nullptr, &dst);
    SDL_RenderPresent(sdl);
    SDL_SetRenderTarget(sdl, frame_);
    ApplyClip();
    return;
  }
  SDL_RenderPresent(sdl);
}

void Renderer::PresentSoftWindow() {
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out || out->w <= 0 || out->h <= 0) return;
  // A new framebuffer (resized, re-made) holds nothing of ours.
  if (out != presentedSurface_) presentAll_ = true;
  presentedSurface_ = out;
  if (!presentAll_ && !unpresented_) return;
  const SoftClip r = presentAll_ ? SoftClip{0, 0, width_, height_} : *unpresented_;
  const ScreenRect vp = ReferenceViewport();
  const int dx = static_cast<int>(std::lround(vp.x)), dy = static_cast<int>(std::lround(vp.y));
  // Where the changed pixels reach the frame's edge, the bars beside it change too: they repeat the
  // frame's outermost column or row, so a background (and a panel's dim) runs on to the window's edge.
  const int x0 = std::clamp(r.x0 <= 0 ? 0 : dx + r.x0, 0, out->w), x1 = std::clamp(r.x1 >= width_ ? out->w : dx + r.x1, 0, out->w);
  const int y0 = std::clamp(r.y0 <= 0 ? 0 : dy + r.y0, 0, out->h), y1 = std::clamp(r.y1 >= height_ ? out->h : dy + r.y1, 0, out->h);
  if (x0 >= x1 || y0 >= y1) {
    unpresented_.reset();
    return;
  }
  const Uint32 format = out->format->format;
  const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
  static thread_local std::vector<uint32_t> row;
  if (!direct) row.resize(static_cast<size_t>(x1 - x0));
  // The frame's columns the rows cover, and the bar pixels left and right of them.
  const int fx0 = std::clamp(x0 - dx, 0, width_ - 1), fx1 = std::clamp(x1 - dx, fx0 + 1, width_);
  const int left = std::clamp(dx - x0, 0, x1 - x0), inner = std::clamp(fx1 - fx0, 0, x1 - x0 - left);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* src = screen_.data() + static_cast<size_t>(std::clamp(y - dy, 0, height_ - 1)) * width_;
    uint32_t* dst = direct ? reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch) + x0
                           : row.data();
    std::fill(dst, dst + left, src[0]);
    std::copy(src + fx0, src + fx0 + inner, dst + left);
    std::fill(dst + left + inner, dst + (x1 - x0), src[width_ - 1]);
    if (!direct)
      SDL_ConvertPixels(x1 - x0, 1, SDL_PIXELFORMAT_ARGB8888, row.data(), (x1 - x0) * 4, format,
                        static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch +
                            static_cast<size_t>(x0) * out->format->BytesPerPixel,
                        out->pitch);
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  const SDL_Rect changed{x0, y0, x1 - x0, y1 - y0};
  if (SDL_UpdateWindowSurfaceRects(window_, &changed, 1) != 0)
    Log::Warning(std::string("Renderer: cannot present: ") + SDL_GetError());
  unpresented_.reset();
  presentAll_ = false;
}

void Renderer::ReadCurrentARGB(uint32_t* argb, int w, int h) {
  if (software()) {
    const SoftSurface s = CurrentSoft();
    for (int y = 0; y < h && y < s.height; ++y) {
      std::copy(s.pixels + static_cast<size_t>(y) * s.pitch, s.pixels + static_cast<size_t>(y) * s.pitch + w,
                argb + static_cast<size_t>(y) * w);
    }
    return;
  }
  SDL_RenderReadPixels(context_->sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, argb, w * 4);
}

std::vector<uint8_t> Renderer::ReadPixelsRGBA() {
  if (!stack_.empty()) return stack_.back().target->ReadRGBA();
  // A window's picture is its frame, without the bars.
  const int w = FrameWidth(), h = FrameHeight();
  std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
  ReadCurrentARGB(argb.data(), w, h);
  std::vector<uint8_t> out(argb.size() * 4);
  ArgbToRgba(argb.data(), out.data(), argb.size());
  return out;
}

std::vector<uint8_t> Renderer::EncodeCurrentPNG() {
  const int w = !stack_.empty() ? stack_.back().target->width() : FrameWidth();
  const int h = !stack_.empty() ? stack_.back().target->height() : FrameHeight();
  if (software()) {
    // The rows go to the encoder straight from the frame, without a copy.
    const SoftSurface s = CurrentSoft();
    return EncodePngARGB(s.pixels, std::min(w, s.width), std::min(h, s.height), s.pitch);
  }
  std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
  ReadCurrentARGB(argb.data(), w, h);
  return EncodePngARGB(argb.data(), w, h, w);
}

bool Renderer::SaveScreenshotPNG(const std::string& path) {
  const std::vector<uint8_t> png = EncodeCurrentPNG();
  bool ok = !png.empty();
  if (ok) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (f && std::fclose(f) != 0) ok = false;
  }
  if (!ok) Log::Error("Renderer: cannot write " + path);
  StartupPhases::Mark("screenshot");
  return ok;
}

std::string Renderer::EncodeScreenshotPNG() {
  const std::vector<uint8_t> png = EncodeCurrentPNG();
  if (png.empty()) {
    Log::Error("Renderer: screenshot failed");
    return {};
  }
  return std::string(png.begin(), png.end());
}

void Renderer::PushTarget(RenderTarget& target, const ScreenRect& view) {
  if (!target.valid() || !target.BelongsTo(context_)) {
    Log::Error("Renderer: PushTarget with a target of another or a destroyed renderer");
    return;
  }
  stack_.push_back({&target, view_, clip_});
  if (probing_) {
    probeWhole_ = true;  // what a target holds reaches the frame in ways a box cannot follow
    const char tag = 'T';
    Mix(&tag, 1);
    const void* t = &target;
    Mix(&t, sizeof t);
    Mix(&view, sizeof view);
  } else if (!software()) {
    SDL_SetRenderTarget(context_->sdl, target.sdlTexture());
  }
  const float sx = view.w != 0 ? static_cast<float>(target.width()) / view.w : 1.f;
  const float sy = view.h != 0 ? static_cast<float>(target.height()) / view.h : 1.f;
  view_ = Affine2D{sx, 0, 0, sy, -view.x * sx, -view.y * sy};
  clip_.reset();
  ApplyClip();
}

void Renderer::PopTarget() {
  if (stack_.empty()) return;
  const Frame f = stack_.back();
  stack_.pop_back();
  // The target below is either the screen (the window's frame picture) or the previous pushed target.
  if (probing_) {
    const char tag = 't';
    Mix(&tag, 1);
  } else if (!software()) {
    SDL_SetRenderTarget(context_->sdl, stack_.empty() ? frame_ : stack_.back().target->sdlTexture());
  }
  view_ = f.view;
  clip_ = f.clip;
  ApplyClip();
}

}  // namespace engine::gfx
