// The board view: creates the level from its template, keeps the black silhouette of the solution
// and the copy of the board over it, and decides completion by counting the black left visible.
#pragma once
#include <functional>

#include "engine/component.h"
#include "engine/gfx/rects.h"
#include "engine/object.h"
#include "engine/world2d/camera.h"

namespace engine {
class GameObject;
}

namespace PuzzleGame::Scripts {

class LevelEditMgr;

class PuzzleView : public engine::Component {
 public:
  static PuzzleView* instance;
  // Layer on which the counting camera sees the silhouette canvas, and nothing else.
  static constexpr int kCountLayer = 7;

  engine::Ref<engine::Camera> m_Camera;
  engine::CameraClearFlags m_CameraClearFlags = engine::CameraClearFlags::SolidColor;
  engine::Ref<engine::GameObject> BlackCanvasBG;
  engine::Ref<engine::GameObject> BlackCanvasCenter;
  engine::Ref<engine::GameObject> parent;
  engine::CameraImage mTexture;
  float BlackNum = 0;
  float minBlackNum = 0;
  bool isCheck = false;
  engine::gfx::ScreenRect GetPixelsRect;
  engine::Ref<LevelEditMgr> leveleditmgr;
  bool editMode = false;  // the level editor's board: no counting win
  engine::Ref<engine::GameObject> guidePanelObj;  // the first level's guide overlay, handed to its fragment

  void CreatePuzzle();
  void PlayGame();
  // Starts a count owned by `owner` (it dies, or stops its work, and the count never runs).
  // `prepare` rebuilds the board copy just before the picture is taken, so the count sees the board
  // as it is at the end of the frame, after any push-aside.
  void StartCount(const engine::Object* owner, std::function<void()> prepare = nullptr);
  // One count now: capture and judge (what a pending count does at the end of its frame).
  void CaptureBuRect(const engine::gfx::ScreenRect& rect);
  void GetBlackPixelx();
  void WinPanelOpen();
  // `keepSprites`: the first level's silhouette keeps the slots' own pictures.
  void CloneBlackPuzzle(engine::GameObject* obj, bool keepSprites = false);
  void UpdateAlaredtBlackRect();
  void GuideUpdateBlackRext(engine::GameObject* obj);
  engine::GameObject* CloneFrament(engine::GameObject* obj, engine::GameObject* parentObj);

  int countsRun() const { return countsRun_; }
  double lastCountSeconds() const { return lastCountSeconds_; }
  bool won() const { return won_; }
  std::string TypeName() const override { return "PuzzleView"; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ClearBoardCopy();
  int countsRun_ = 0;
  double lastCountSeconds_ = 0;
  bool won_ = false;
};

}  // namespace PuzzleGame::Scripts
