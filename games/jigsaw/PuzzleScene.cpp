/*
 * Assembles the object trees of the play scene and the level editor from one common builder, and
 * gives the editor its loading and saving. The common part creates the panel, the puzzle view with
 * its hidden counting canvas and camera, and the managers; each scene then adds its own layer, the
 * guide or the tool bar. Waking the scene comes last, once the references between the components
 * are set. In the editor, levels pass from a layout file to a template under the view, and back to
 * a file on saving.
 */
#include "games/jigsaw/PuzzleScene.h"

#include <filesystem>
#include <fstream>

#include "core/BasePanel.h"
#include "core/GameScene.h"
#include "core/GuideBubble.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/data_folder.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "engine/world2d/camera.h"
#include "games/jigsaw/GameMgr.h"
#include "games/jigsaw/LevelEditMgr.h"
#include "games/jigsaw/Model/LevelParamData.h"
#include "games/jigsaw/PuzzleView.h"
#include "games/jigsaw/UIMgr.h"

namespace PuzzleGame::Scripts {

namespace {

using engine::GameObject;
namespace ui = engine::ui;

engine::SpritePtr Pic(const std::string& path) { return Core::ZefGL::ResMgr().Load<engine::Sprite>(path); }

const engine::Color kInk = engine::Color::RGB8(61, 53, 87);

// The silhouette canvas and the camera that counts it; drawn under the game's opaque background, so
// the player never sees it.
PuzzleView* BuildBoard(GameObject* battleGo, bool editMode) {
  auto* viewGo = ui::Stretch("PuzzleView", battleGo);
  auto* view = viewGo->AddComponent<PuzzleView>();
  view->editMode = editMode;
  view->parent = ui::Stretch("Level", viewGo);

  auto* black = Core::MakeSceneCanvas("BlackCanvas", -50);
  view->BlackCanvasBG = ui::Stretch("BlackCanvasBG", black);
  // The silhouette goes into BlackCanvasBG and the copies of placed fragments into this one. The
  // black count falls only as these copies cover the silhouette, so the two stay separate layers
  // and this one can be emptied alone.
  view->BlackCanvasCenter = ui::Stretch("BlackCanvasCenter", black);
  black->SetActive(true);

  auto* camGo = GameObject::Create("CountCamera");
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = engine::Canvas::kHeight / 2;
  // The copies PuzzleView makes are put on this layer, so the camera counts them and not the live
  // board.
  cam->cullingMask = 1u << PuzzleView::kCountLayer;
  cam->renderInterface = true;
  // White, so that bare background is never taken for black pixels.
  cam->backgroundColor = {1, 1, 1, 1};
  cam->clearFlags = engine::CameraClearFlags::SolidColor;
  // It draws only when a count asks, never on the screen.
  cam->SetEnabled(false);
  view->m_Camera = cam;
  return view;
}

void BuildGuideLayer(GameObject* battleGo, PuzzleView* view) {
  auto* layer = ui::Stretch("GuideLayer", battleGo);
  ui::AddImage(layer, nullptr, {0.12f, 0.1f, 0.2f, 0.45f}, false);
  auto* obj = ui::Stretch("GuideObj", layer);
  auto* hand = ui::Rect("Hand", obj, {0, 0}, {150, 170});
  auto* handImg = ui::AddImage(hand, Pic("Sprite/UI/UI_Guide_Hand"), {1, 1, 1, 1}, false);
  handImg->SetPreserveAspect(true);
  hand->transform().SetPivot({0.3f, 0.9f});
  auto* bubble = Core::GuideBubble::Make(obj, "Bubble", {0, -450}, {760, 190})->gameObject();
  auto* text = ui::Rect("Text", bubble, {0, 14}, {680, 120});
  ui::AddText(text, "按住可以移动", 50, kInk);
  layer->SetActive(false);
  // The view gets the inner object; the layer around it starts inactive and must be switched on
  // for the guide to show.
  view->guidePanelObj = obj;
}

struct SceneParts {
  Core::GameScene scene;
  GameObject* battle;
  PuzzleView* view;
};

// Fills in what both scenes share but leaves waking to the caller, which still has parts to add.
// Without a game manager PuzzleView::CreatePuzzle has no level to build, so in the editor the
// template comes from LevelEditor::Load.
SceneParts BuildCommon(bool editMode) {
  auto scene = Core::GameScene::Begin(Pic("Sprite/Puzzle/Puzzle_BG"));
  auto* rootGo = scene.root;
  auto* canvasGo = scene.canvas;
  auto* battleGo = ui::Stretch("BattlePanel", canvasGo);
  auto* battle = battleGo->AddComponent<BattlePanel>();
  PuzzleView* view = BuildBoard(battleGo, editMode);
  battle->puzzleView = view;
  auto* uiMgr = rootGo->AddComponent<UIMgr>();
  uiMgr->battlePanel = battle;
  auto* main = rootGo->AddComponent<Main>();
  main->uIMgr = uiMgr;
  // The editor plays no level: no game manager, so no entry, no button bar and no win.
  if (!editMode) main->gameMgr = rootGo->AddComponent<Mgr::GameMgr>();
  return {scene, battleGo, view};
}

GameObject* EditButton(const std::string& label, GameObject* parent, engine::Vec2 pos, std::function<void()> action) {
  auto* go = ui::Rect("btn" + label, parent, pos, {166, 96});
  ui::AddImage(go, nullptr, engine::Color::RGB8(255, 255, 255), true);
  auto* text = ui::Rect("Text", go, {0, 0}, {156, 80});
  ui::AddText(text, label, 38, kInk);
  Core::ViewExtension::BindEvent(go->AddComponent<engine::Button>(), std::move(action));
  return go;
}

}  // namespace

void BuildPuzzleScene() {
  SceneParts s = BuildCommon(false);
  BuildGuideLayer(s.battle, s.view);
  s.scene.Wake();
}

void BuildLevelEditScene() {
  SceneParts s = BuildCommon(true);
  auto* tools = ui::Rect("EditTools", s.scene.canvas, {0, 820}, {1080, 240});
  auto* editor = tools->AddComponent<LevelEditor>();
  editor->puzzleView = s.view;
  auto* style = tools->AddComponent<ChangeStyle>();
  auto* title = ui::Rect("Title", tools, {0, 60}, {1000, 80});
  editor->title = ui::AddText(title, "", 44, kInk);
  // Six buttons centred on the bar: x runs from -445 to 445, and a step of 178 leaves 12 units
  // between buttons 166 wide.
  const float y = -50, step = 178;
  EditButton("上一关", tools, {-2.5f * step, y}, [editor] { editor->Load(editor->level - 1); });
  EditButton("下一关", tools, {-1.5f * step, y}, [editor] { editor->Load(editor->level + 1); });
  EditButton("换肤", tools, {-0.5f * step, y}, [style] { style->Change(); });
  // The figure as the player will see it: faint slots, hidden labels and markers.
  EditButton("变暗", tools, {0.5f * step, y}, [style] { style->blaken(); });
  // The manager is looked up at each tap, not captured, because loading another level replaces the
  // template that carries it.
  EditButton("打乱", tools, {1.5f * step, y}, [] {
    if (auto* m = LevelEditMgr::instance) m->RandomBottomFrament();
  });
  EditButton("保存", tools, {2.5f * step, y}, [editor] { editor->Save(); });
  s.scene.Wake();
}

void RegisterPuzzleScenes(engine::World& world) {
  world.RegisterScene("Puzzle", &BuildPuzzleScene);
  world.RegisterScene("levelEdit", &BuildLevelEditScene);
}

std::string LevelEditor::SavedFile(int levelIndex) {
  // The extension is added here because LayoutPath by itself is also the name of the shipped
  // resource.
  return engine::DataFolder::Path() + LayoutPath(levelIndex) + ".json";
}

void LevelEditor::Start() { Load(level); }

// Level numbers wrap at both ends, so 0 opens the last level and one past the last opens level 1.
// The saved copy is tried first, then the shipped template. If neither can be read, the method
// returns before it changes anything, and the level on screen stays as it was.
void LevelEditor::Load(int levelIndex) {
  if (levelIndex < 1) levelIndex = Model::kLevelTemplateCount;
  if (levelIndex > Model::kLevelTemplateCount) levelIndex = 1;
  std::optional<PuzzleLayout> layout;
  std::string from = SavedFile(levelIndex);
  if (std::ifstream in(from); in) {
    // With exceptions switched off, broken JSON gives a discarded value instead of throwing. A
    // file that fails here or in ReadLayout is only warned about, and the shipped template is
    // tried next.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_discarded()) layout = ReadLayout(j);
    if (!layout) engine::Log::Warning("关卡文件无法读取:" + from);
  }
  if (!layout && Core::ZefGL::ResMgr().Has<Core::Prefab>(LayoutPath(levelIndex))) {
    from = LayoutPath(levelIndex);
    layout = ReadLayout(Core::ZefGL::ResMgr().Load<Core::Prefab>(from)->data);
  }
  auto* view = puzzleView.get();
  if (!layout || !view || !view->parent) return;
  level = levelIndex;
  // The children are gathered first, so that removing them cannot disturb the list being walked.
  std::vector<engine::Ref<GameObject>> previous;
  for (auto& c : view->parent->children()) previous.emplace_back(c.get());
  for (auto& old : previous)
    if (old) {
      old->SetActive(false);
      GameObject::Destroy(old.get());
    }
  BuildLevelTemplate(*layout, level, view->parent.get(), true);
  if (auto* t = title.get()) t->SetText("关卡 " + std::to_string(level) + " · " + layout->figure);
  engine::Log::Info("编辑关卡:" + from);
}

std::string LevelEditor::Save() {
  auto* mgr = LevelEditMgr::instance;
  if (!mgr) return "";
  PuzzleLayout layout = mgr->CurrentLayout();
  std::vector<std::string> problems = CheckLayout(layout);
  // Problems are only logged; the layout is still written.
  for (const std::string& p : problems) engine::Log::Warning("关卡检查:" + p);
  const std::string file = SavedFile(level);
  std::error_code ec;
  // The error code overload does not throw; if the folder cannot be made, opening the file below
  // fails and reports it.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  std::ofstream out(file);
  if (!out) {
    engine::Log::Error("保存失败:" + file);
    return "";
  }
  out << WriteLayout(layout).dump(2) << "\n";
  engine::Log::Info("已保存:" + file);
  return file;
}

}  // namespace PuzzleGame::Scripts
