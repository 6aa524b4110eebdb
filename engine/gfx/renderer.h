// The drawing backend: a window or a headless surface, a small immediate drawing API in reference pixels.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/affine.h"
#include "engine/gfx/rects.h"
#include "engine/gfx/render_context.h"
#include "engine/gfx/soft_raster.h"
#include "engine/math.h"

struct SDL_Window;
struct SDL_Texture;

namespace engine::gfx {

class Texture;
class RenderTarget;

// One corner of a triangle: position in the current drawing space, tint, texture coordinate.
struct Vertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

// Coordinates passed to drawing calls are reference pixels: 1080 x 1920, y down from the top-left,
// letterboxed into the window (or, inside PushTarget, the view rectangle given there).
// Headless drawing uses our own rasteriser on plain memory, which needs no display, video driver or
// SDL_Init and covers exactly the pixels whose centres a shape contains. A window either draws the same
// way and lays the changed pixels on the window's own framebuffer, or draws through SDL's renderer (a
// GPU); see CreateWindowed.
class Renderer {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  // A resizable portrait window. Empty with a logged error when no display is available.
  // Without a GPU (no render device; or MINDLOFT_RENDERER=software) the window draws with our own
  // rasteriser: SDL's GL renderer would run on the CPU as well, start some 60 ms slower and upload
  // whole frames. With one (or MINDLOFT_RENDERER=gpu) it draws through SDL's renderer with vsync.
  // A width or height of 0 fits the screen: portrait, 85 % of the display's usable height. Without a
  // position the window is centred.
  static std::unique_ptr<Renderer> CreateWindowed(const std::string& title, int width, int height, bool fullscreen,
                                                  std::optional<int> x = std::nullopt,
                                                  std::optional<int> y = std::nullopt);
  // Fullscreen on the desktop's resolution, or back to the window it was.
  void ToggleFullscreen();
  bool fullscreen() const;
  // The window's place and size in screen points (false when there is no window).
  bool WindowPlacement(int& x, int& y, int& w, int& h) const;
  // A w x h picture in memory.
  static std::unique_ptr<Renderer> CreateHeadless(int width, int height);

  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool headless() const { return window_ == nullptr; }
  // Drawing with our own rasteriser into memory: headless, or a window on its framebuffer.
  bool software() const { return context_ && context_->sdl == nullptr; }
  // Whether Present waits for the display (vsync); else the caller paces its frames.
  bool pacedByPresent() const { return !software(); }
  SDL_Window* window() const { return window_; }
  // The window's icon from a PNG file; a missing file only logs (the desktop shows its default).
  void SetWindowIcon(const std::string& pngPath);
  // Size of the screen output in pixels (the window's drawable size, or the headless picture).
  int outputWidth() const;
  int outputHeight() const;
  // Where the reference space lands on the output, in output pixels.
  ScreenRect ReferenceViewport() const;
  // A pointer position from window events (window points) in reference pixels.
  Vec2 WindowToReference(float x, float y) const;
  // Current drawing space -> pixels of the current target (the screen or a pushed target).
  const Affine2D& View() const { return view_; }
  // Output pixels per drawing-space unit; text is rasterised at pixelSize * PixelScale() to stay crisp.
  float PixelScale() const;

  // Fills the whole current target, letterbox margins included.
  void Clear(Color color);
  // corners: top-left, top-right, bottom-right, bottom-left. A null texture draws solid colour.
  void DrawQuad(const Texture* texture, const UVRect& uv, const Vec2 corners[4], Color tint);
  // Indexed triangles (indexCount may be 0: then every three vertices form one triangle).
  void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                    int indexCount);

  // Axis-aligned clip in the current drawing space; replaces any earlier clip of this target.
  void SetClip(const ScreenRect& rect);
  void ClearClip();
  const std::optional<ScreenRect>& clip() const { return clip_; }

  void Present();

  // Probing: while on, drawing changes no pixel; it only folds what it would draw (the calls, their
  // pictures, colours, clips, targets, the output size) into a hash. Drawing the same frame twice gives
  // the same hash, so a window can tell that a frame would come out as the last one did.
  void BeginProbe();
  uint64_t EndProbe();
  bool probing() const { return probing_; }
  // After a probe: the pixels of the kept frame that its draws change from the previous probe's,
  // when the two probes made the same number of calls and `lastStillShown` (the previous probe's
  // frame is what the frame holds now); nothing when the whole frame must be drawn. Every probe
  // must be followed by one call, which also keeps this probe's calls for the next.
  std::optional<SoftClip> ProbeDamage(bool lastStillShown);
  // Until ClearDamage, drawing (a clear included) touches only this pixel rectangle of the frame;
  // everything outside keeps the last frame's pixels. A frame that has to be remade drops it.
  void SetDamage(const SoftClip& pixels);
  void ClearDamage();
  // A kept layer (our rasteriser's frame only): the frame as it stood after the first calls of an
  // earlier frame. A panel over a level at rest changes only the calls on top; redrawing the level
  // under it every frame would cost most of the frame. After a probe, BeginLayeredFrame arms what
  // the probe found for the drawing that follows: calls that begin as the layer's did take their
  // pixels from it instead of being drawn, and a longer run of calls unchanged since the last probe,
  // worth a copy of the frame, is kept as the new layer (such a frame is drawn whole: ProbeDamage
  // gives it no rectangle). EndLayeredFrame is false when the drawing did not make the calls its
  // probe did: nothing is kept of it and the frame must be drawn again.
  bool BeginLayeredFrame();
  bool EndLayeredFrame();
  // The last probe's frame began with the kept layer's calls.
  bool layerFits() const { return layerFits_; }
  // ... or its drawing kept a new layer: whether the next frame may well begin with it too.
  bool layerInUse() const { return layerFits_ || layerKept_; }

  // The current target's pixels, w*h*4 bytes R G B A, rows top to bottom. Read before Present().
  std::vector<uint8_t> ReadPixelsRGBA();
  bool SaveScreenshotPNG(const std::string& path);
  // The current target as PNG bytes, for callers that check their own writes; empty on failure.
  std::string EncodeScreenshotPNG();

  // Draws go to target until PopTarget; view (in the caller's space) is stretched over the whole target.
  // Pop a target before destroying it.
  void PushTarget(RenderTarget& target, const ScreenRect& view);
  void PopTarget();
  int targetDepth() const { return static_cast<int>(stack_.size()); }

  const std::shared_ptr<RenderContext>& context() const { return context_; }

 private:
  Renderer() = default;
  struct Frame {
    RenderTarget* target;
    Affine2D view;
    std::optional<ScreenRect> clip;
  };
  void UpdateScreenView();
  void ApplyClip();
  SoftSurface CurrentSoft();
  void ReadCurrentARGB(uint32_t* argb, int w, int h);
  // The current target (a window's frame without its bars) as PNG bytes; empty on failure.
  std::vector<uint8_t> EncodeCurrentPNG();
  friend class RenderTarget;

  SDL_Window* window_ = nullptr;
  std::shared_ptr<RenderContext> context_;
  bool videoInit_ = false;
  bool sdlSoftware_ = false;  // a window on SDL's software renderer, which needs its input snapped
  std::vector<uint32_t> screen_;  // the software frame, ARGB8888 (a window's: its letterboxed area)
  int width_ = 0, height_ = 0;    // the software frame's size
  // A software window: the frame's pixels drawn since the last Present, which it lays on the window.
  bool softWindow_ = false;
  std::optional<SoftClip> unpresented_;
  bool presentAll_ = true;  // the window's framebuffer holds nothing of ours yet (new, resized)
  void* presentedSurface_ = nullptr;
  // The size in whole pixels of the letterboxed reference area: what a window's frame holds.
  std::pair<int, int> LetterboxPixels() const;
  bool EnsureSoftFrame();
  void PresentSoftWindow();
  SoftClip softClip_;
  Affine2D view_;
  std::optional<ScreenRect> clip_;
  std::vector<Frame> stack_;  // saved states of the targets below the current one
  bool probing_ = false;
  uint64_t probeHash_ = 0;
  void Mix(const void* data, size_t size);
  // Each probed call on the frame: what it draws and the pixels it may touch.
  struct ProbeCall {
    uint64_t hash;
    SoftClip box;
  };
  std::vector<ProbeCall> probeCalls_, lastProbeCalls_;
  bool probeWhole_ = false;  // the probe drew into other targets: only a whole frame will do
  bool lastProbeUsable_ = false;
  int lastProbeW_ = 0, lastProbeH_ = 0;
  std::optional<SoftClip> damage_;
  // The kept layer: its pixels, the calls that drew them, the frame size they were drawn at.
  std::vector<uint32_t> layer_;
  std::vector<uint64_t> layerCalls_;
  int layerW_ = 0, layerH_ = 0;
  bool layerFits_ = false, layerKept_ = false;
  // What the last probe found for the drawing that follows it, and where that drawing stands.
  struct LayerPlan {
    size_t skip = 0;                        // calls whose pixels come from the layer
    size_t take = 0;                        // keep the frame as a new layer after this many calls (0: none)
    std::vector<uint64_t> calls;            // the probe's calls
  };
  LayerPlan plan_;
  bool planReady_ = false, layered_ = false, layerBroken_ = false;
  size_t drawnCalls_ = 0;
  // Before each call on the frame while a layered frame is drawn: true when its pixels come from
  // the layer (then it is not drawn).
  bool FromLayer(uint64_t callHash);
  void PlanLayer(bool lastStillShown);
  // The pixels the probe's calls [from, to) may touch, summed: what drawing them costs, roughly.
  int64_t Gain(size_t from, size_t to) const;
  void RestoreLayer();
  void TakeLayer(size_t calls);
  void DropLayer();
  uint64_t GeometryHash(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                        int indexCount) const;
  // The size in pixels of what the frame is drawn into: the headless picture or the window's frame.
  int FrameWidth() const;
  int FrameHeight() const;
  // A window draws its frame into this picture of the letterboxed area; Present lays it on the
  // window and fills the bars beside it from the frame's own edges, so backgrounds (and the dim of
  // a panel) reach the window's edges.
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
  bool EnsureFrame();
};

}  // namespace engine::gfx
