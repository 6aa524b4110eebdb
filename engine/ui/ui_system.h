// The interface runtime: lays out, draws and ray-casts every canvas, and turns pointer input into
// tap and drag events.
#pragma once
#include <deque>
#include <optional>
#include <vector>

#include "engine/gfx/affine.h"
#include "engine/gfx/rects.h"
#include "engine/object.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class World;
class Graphic;
class GameObject;
namespace gfx {
class Renderer;
}

class UISystem {
 public:
  // Hooks itself into the world's input and render phases.
  explicit UISystem(World& world);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;
  static UISystem& Current();
  static bool HasCurrent();

  // Drawing goes to this renderer each frame (none: nothing is drawn, input still works).
  void SetRenderer(gfx::Renderer* r) { renderer_ = r; }
  gfx::Renderer* renderer() const { return renderer_; }
  // Background drawn before the canvases.
  Color clearColor{0.98f, 0.95f, 0.90f, 1};

  // Reference coordinates: 1080 x 1920, origin top-left, y down (what the window and scripts use).
  static Vec2 ScreenToCanvas(Vec2 screen) { return {screen.x - 540.f, 960.f - screen.y}; }
  static Vec2 CanvasToScreen(Vec2 canvas) { return {canvas.x + 540.f, 960.f - canvas.y}; }

  // Pointer input in reference coordinates, handled in the next frame's input phase in order.
  void QueuePointerDown(Vec2 screen);
  void QueuePointerMove(Vec2 screen);
  void QueuePointerUp(Vec2 screen);
  // Mouse wheel notches at a point (y > 0: the wheel turned away from the user).
  void QueueScroll(Vec2 screen, Vec2 notches);
  bool pointerDown() const { return pressed_; }

  // Every element under a point (canvas space), topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 canvasPoint);
  // Screen rectangle (reference, y down) of an object's rectangle: its axis-aligned bounds.
  static gfx::ScreenRect ScreenBounds(const GameObject& go);
  // Whether the object and its ancestors are active and not scaled to nothing or fully faded.
  static bool IsVisible(const GameObject& go);
  // Starts decoding, off the main thread, the pictures of the images and animations under `root`,
  // hidden ones included: what a panel about to open will show (see Texture::Prefetch).
  static void PrefetchPictures(const GameObject& root);
  // Lays out the texts under `root`, hidden ones included, in the next frame of a window with time
  // to spare (one left unchanged, so not drawn): a panel's labels then cost its first frame nothing.
  void PrepareTextsWhenIdle(GameObject& root);

  void LayoutNow();
  void Render();
  // The graphics a frame drawn now would show, in drawing order: each covers the ones before it.
  std::vector<const Graphic*> DrawOrder();

  // A window that skips frames that would come out as the last one did: each frame is first probed
  // (see Renderer::BeginProbe) and drawn only when it differs, after Invalidate (a window event), or
  // while a world camera draws. frameDrawn() says whether this frame was drawn (and needs presenting).
  void SetSkipUnchangedFrames(bool on) { skipUnchanged_ = on; }
  void Invalidate() { invalid_ = true; }
  bool frameDrawn() const { return drawn_; }

  // Drag starts once the pointer has moved this far (reference pixels).
  float dragThreshold = 10;

 private:
  struct Item {
    Graphic* graphic;
    gfx::Affine2D world;
    float alpha;
    bool blocks;
    std::optional<gfx::ScreenRect> clip;
  };
  void Collect(std::vector<Item>& out);
  // The visible items in drawing order: tree order, then again for those drawn on top.
  static void InDrawOrder(const std::vector<Item>& items, std::vector<const Item*>& out);
  void ProcessInput();
  void Down(Vec2 p);
  void Move(Vec2 p);
  void Up(Vec2 p);

  enum class Kind { Down, Move, Up, Scroll };
  struct Event {
    Kind kind;
    Vec2 pos;
    Vec2 scroll{};
  };
  void Scroll(Vec2 p, Vec2 notches);
  World& world_;
  gfx::Renderer* renderer_ = nullptr;
  std::deque<Event> queue_;
  PointerEventData data_;
  bool pressed_ = false;
  Vec2 last_;
  int inputHook_ = 0, renderHook_ = 0, dueCheck_ = 0;
  UISystem* previous_ = nullptr;
  std::vector<Item> items_;  // reused between frames
  std::deque<Ref<GameObject>> idleTexts_;  // roots whose texts wait for a frame with time to spare
  void PrepareTexts(const GameObject& root);
  std::vector<const Item*> order_;
  bool skipUnchanged_ = false;
  bool invalid_ = true;
  bool drawn_ = false;
  uint64_t lastProbe_ = 0;
  bool haveProbe_ = false;
  int changedRun_ = 0;  // frames in a row that were probed and had changed
  uint64_t frame_ = 0;
  static constexpr int kProbeEveryFrame = 30;
  void RenderFrame();
};

}  // namespace engine
