// The world: the scene tree, the frame loop on an injected clock, scenes and the per-frame services.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/time.h"

namespace engine {

class Scheduler;
class TweenManager;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that GameObject::Create and the static helpers use. The newest live world.
  static World& Current();
  static bool HasCurrent();

  Time& time() { return time_; }
  Scheduler& scheduler() { return *scheduler_; }
  TweenManager& tweens() { return *tweens_; }

  // Roots of the tree, in creation order (persistent ones included).
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject* FindRoot(const std::string& name) const;
  // Object by path from a root ("Canvas/HallPanel/btnSet"); nullptr when absent.
  GameObject* FindByPath(const std::string& path) const;

  // One frame of `dt` real seconds. Order: input, first-frame hooks, per-frame hooks, routines
  // and timers, tweens, physics, render, end-of-frame waits, deferred destruction, scene switch.
  void Step(float dt);
  // Advances exactly `seconds` of real time in frames of at most `frame` seconds.
  void Advance(double seconds, float frame = 1.f / 60.f);
  void Frames(int n, float frame = 1.f / 60.f);

  // Hooks the presentation and services layers plug in; each runs at its place in Step.
  enum class Phase { Input, Physics, Render, Services };
  int AddPhaseHook(Phase phase, std::function<void()> fn);
  void RemovePhaseHook(int id);

  // Seconds of real time until a frame has anything to do: 0 when the next frame must run (something
  // moves, starts or waits for a frame, or the last frame changed things after drawing), infinity when
  // nothing waits at all. A window sleeps until then, or until input arrives; stepping it then by the
  // whole time slept gives what frames at the frame rate would have given.
  double SecondsUntilDue() const;
  // The services plugged in above the world say, in the same measure, when they need a frame.
  int AddDueCheck(std::function<double()> fn);
  void RemoveDueCheck(int id);

  // Scenes: builders registered by name. A load replaces every non-persistent root between
  // frames; the builder creates the scene, then `onLoaded` runs, then the scene's Start hooks.
  using SceneBuilder = std::function<void()>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
  void LoadScene(const std::string& name, std::function<void()> onLoaded = nullptr);
  // Loads at once (start-up and tests); same order of hooks.
  void LoadSceneNow(const std::string& name, std::function<void()> onLoaded = nullptr);
  const std::string& activeScene() const { return activeScene_; }
  bool sceneLoadPending() const { return !pendingLoads_.empty(); }

  // Destroys every object (persistent ones too), running their hooks.
  void Clear();

 private:
  friend class GameObject;
  friend class Component;
  void AddRoot(std::unique_ptr<GameObject> go);
  void RegisterUpdate(Component* c);
  void UnregisterUpdate(Component* c);
  void QueueStart(Component* c);
  void QueueDestroy(Object* o);
  void RunStarts();
  void RunUpdates();
  // Whether c's Update runs this frame.
  static bool Updates(const Component* c);
  void RunDeferredDestroy();
  void RunPendingLoads();
  void RunHooks(Phase phase);
  void DoLoad(const std::string& name, const std::function<void()>& onLoaded);

  Time time_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> updates_;  // slots cleared on removal, compacted between frames
  bool updatesDirty_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<std::weak_ptr<ObjectToken>> pendingDestroy_;
  struct PendingLoad {
    std::string name;
    std::function<void()> onLoaded;
  };
  std::vector<PendingLoad> pendingLoads_;
  std::map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  std::vector<std::pair<int, std::function<double()>>> dueChecks_;
  bool changedAfterRender_ = false;  // end-of-frame routines, destructions or loads ran after the draw
  bool hooksDirty_ = false;
  int nextHook_ = 1;
  World* previous_ = nullptr;
};

}  // namespace engine
