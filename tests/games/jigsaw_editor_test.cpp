// The level editor: a slot dragged near another snaps marker to marker less the editing gap, and the
// layout saved into the data folder is what the editor loads next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/AudioMgr.h"
#include "core/framework_fixture.h"
#include "engine/data_folder.h"
#include "engine/ui/ui_system.h"
#include "games/jigsaw/LevelEditMgr.h"
#include "games/jigsaw/PuzzleRules.h"
#include "games/jigsaw/PuzzleScene.h"

using namespace PuzzleGame::Scripts;

namespace {

// Runs the editor scene on a data folder of its own, so that saving and loading can be tested on
// real files. The tests load a level, move slots by pointer or directly, and read back the markers
// or the saved file.
class JigsawEditorTest : public ::testing::Test {
 protected:
  JigsawEditorTest() {
    // The process id keeps test processes that run side by side out of each other's folder.
    // Anything left there under the same id is removed first.
    dir_ = std::filesystem::temp_directory_path() / ("mindloft-editor-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    // Set before the scene is loaded, so nothing in the editor can use the usual data folder
    // first.
    engine::DataFolder::SetOverride(dir_.string());
    Core::ZefGL::AudioMgr().OnInit();
    RegisterPuzzleScenes(fw.world);
    fw.world.LoadSceneNow("levelEdit");
    Step(3);
    editor = fw.world.roots().empty() ? nullptr : FindEditor();
  }
  ~JigsawEditorTest() override {
    engine::DataFolder::SetOverride("");
    std::filesystem::remove_all(dir_);
  }
  // Searches each root with its children and returns the first editor found. The result is null if
  // there is none, which the tests check before using it.
  LevelEditor* FindEditor() {
    for (auto& r : fw.world.roots())
      if (auto* e = r->GetComponentInChildren<LevelEditor>()) return e;
    return nullptr;
  }
  void Step(int n) {
    for (int i = 0; i < n; ++i) fw.world.Step(1.f / 60);
  }
  static engine::GameObject* Slot(const std::string& n) { return FindSlot(*LevelEditMgr::instance, n); }
  static engine::Vec2 ScreenOf(engine::GameObject* go) {
    return engine::UISystem::CanvasToScreen(go->transform().position().xy());
  }
  void Drag(engine::Vec2 from, engine::Vec2 to) {
    fw.ui.QueuePointerDown(from);
    Step(1);
    for (int k = 1; k <= 5; ++k) {
      fw.ui.QueuePointerMove({from.x + (to.x - from.x) * k / 5.f, from.y + (to.y - from.y) * k / 5.f});
      Step(1);
    }
    fw.ui.QueuePointerUp(to);
    Step(2);
  }
  // Child 1 of a slot holds its snap markers. World positions are returned, so markers of
  // different slots can be compared directly.
  static std::vector<engine::Vec3> Markers(engine::GameObject* slot) {
    std::vector<engine::Vec3> out;
    for (auto& p : slot->GetChild(1)->children()) out.push_back(p->transform().position());
    return out;
  }

  std::filesystem::path dir_;
  testing_support::Framework fw;
  LevelEditor* editor = nullptr;
};

}  // namespace

TEST_F(JigsawEditorTest, ASlotSnapsMarkerToMarkerLessTheGap) {
  ASSERT_NE(editor, nullptr);
  editor->Load(3);  // the fish: body of two large triangles, tail of the medium one
  Step(2);
  engine::GameObject* tail = Slot("P2");
  ASSERT_NE(tail, nullptr);
  // Brings the tail near the body without aiming at an exact fit; the snap on release has to do
  // the rest.
  Drag(ScreenOf(tail->GetChild(0)), ScreenOf(tail->GetChild(0)) + engine::Vec2{-40, -60});
  std::vector<engine::Vec3> others;
  for (const char* n : {"P0", "P1"})
    for (auto p : Markers(Slot(n))) others.push_back(p);
  Rules::NearestPair pair = Rules::FindNearestPair(Markers(tail), others);
  ASSERT_GE(pair.own, 0);
  // The snap stops short by this gap on both axes. With a gap of 2, a pair that is (10, -10) apart
  // moves by (8, -8) and stays (2, -2) apart. The sign depends on the side, hence the absolute
  // values.
  const float gap = ChangeStyle::cs->OffsetNum;
  EXPECT_NEAR(std::fabs(pair.offset.x), gap, 1e-3);
  EXPECT_NEAR(std::fabs(pair.offset.y), gap, 1e-3);
}

TEST_F(JigsawEditorTest, TheSavedLayoutIsWhatTheEditorLoadsNext) {
  ASSERT_NE(editor, nullptr);
  editor->Load(2);
  Step(2);
  engine::GameObject* peak = Slot("P1");
  // Chosen to show what saving does to the numbers: 123.456 is rounded to 123.46, and the turn of
  // -45 is written as 315.
  peak->transform().SetLocalPosition({123.456f, -50, 0});
  peak->transform().SetLocalEulerAngles({0, 0, -45});
  const std::string file = editor->Save();
  ASSERT_EQ(file, LevelEditor::SavedFile(2));
  std::ifstream in(file);
  auto layout = ReadLayout(nlohmann::json::parse(in));
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->top[1].pos, (engine::Vec2{123.46f, -50}));
  EXPECT_EQ(layout->top[1].turn, 315);
  EXPECT_EQ(layout->top.size(), layout->bottom.size());
  // Loading another level replaces the edited slots, so the position checked at the end has to
  // come from the saved file.
  editor->Load(3);
  Step(2);
  editor->Load(2);
  Step(2);
  EXPECT_NEAR(Slot("P1")->transform().localPosition().x, 123.46f, 1e-3);
}
