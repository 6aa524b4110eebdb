// The free tangram board as a player uses it: a piece dragged from an opaque point follows the finger
// and, let go near another piece, jumps so that the nearest pair of corners meet exactly.
#include <cstdlib>
#include <filesystem>

#include "scenario/lobby_fixture.h"

#include "lobby/Panel/HallPanel.h"

#include "games/tangram/BattlePanel.h"
#include "games/tangram/Card.h"
#include "games/tangram/CardMgr.h"
#include "games/tangram/TangramScene.h"
#include "games/tangram/UIMgr.h"

namespace lobby_test {
namespace {

using TCard = TangramDemo::Scripts::Card;

class TangramBoardScenario : public LobbyFixture {
 protected:
  bool WithRenderer() const override { return true; }
  void RegisterGameScenes(engine::World& world) override {
    LobbyFixture::RegisterGameScenes(world);
    TangramDemo::Scripts::RegisterTangramScene(world);
  }
  void SetUp() override {
    LobbyFixture::SetUp();
    // The lobby closes its panel before it opens a scene; the board is not reached from it, so close
    // it here as a start straight into the scene does.
    Ui().hallPanel->OnClose();
    world().LoadSceneNow(TangramDemo::Scripts::kSceneName);
    Frames(2);
  }
  TCard* CardNamed(const std::string& name) {
    for (auto& c : TangramDemo::Scripts::UIMgr::Ins->battlePanel->allCard)
      if (c && c->gameObject()->name() == name) return c.get();
    return nullptr;
  }
  engine::Vec2 MarkerScreen(TCard* card, int i) {
    auto p = card->allMonitorPoint.at(i)->transform().position();
    return engine::UISystem::CanvasToScreen({p.x, p.y});
  }
  // A drag in reference screen space over `frames` moves, then release.
  void DragScreen(engine::Vec2 a, engine::Vec2 b, int frames = 12) {
    uiSystem().QueuePointerDown(a);
    Frames(1);
    for (int k = 1; k <= frames; ++k) {
      uiSystem().QueuePointerMove(a + (b - a) * (static_cast<float>(k) / frames));
      Frames(1);
    }
    uiSystem().QueuePointerUp(b);
    Frames(1);
  }
  static std::string OutPath(const std::string& name) {
    const char* env = std::getenv("MINDLOFT_SCREENSHOT_DIR");
    std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
  }
};

TEST_F(TangramBoardScenario, BoardShowsTheSevenPiecesWithLeafMarkersOnly) {
  auto* ui = TangramDemo::Scripts::UIMgr::Ins;
  ASSERT_NE(ui, nullptr);
  ASSERT_EQ(ui->battlePanel->allCard.size(), 7u);
  size_t markers = 0;
  for (auto& c : ui->battlePanel->allCard) markers += c->allMonitorPoint.size();
  EXPECT_EQ(ui->battlePanel->cardMgr->allMonitorPoint().size(), markers);
  EXPECT_EQ(markers, 3u * 5 + 4u * 2);  // five triangles, the square and the parallelogram
  ASSERT_TRUE(renderer()->SaveScreenshotPNG(OutPath("tangram_board")));
}

TEST_F(TangramBoardScenario, ReleasedNearAnotherPieceTheNearestCornersMeetExactly) {
  TCard* moving = CardNamed("Card3");  // small triangle
  TCard* still = CardNamed("Card2");   // medium triangle
  ASSERT_TRUE(moving && still);
  const engine::Vec3 stillBefore = still->transform().position();
  // Grab the small triangle at its centre (opaque) and drop it so that its first corner lands
  // 7 px right and 5 px below the medium triangle's second corner.
  const engine::Vec2 grab = engine::UISystem::CanvasToScreen(
      {moving->transform().position().x + 20, moving->transform().position().y});
  const engine::Vec2 target = MarkerScreen(still, 1) + engine::Vec2{7, 5};
  const engine::Vec2 drop = grab + (target - MarkerScreen(moving, 0));
  engine::LogCapture log;
  DragScreen(grab, drop);
  // The drag followed the finger one to one, so the corners were 7, 5 apart: that is the correction.
  bool sawOffset = false;
  for (const auto& l : log.lines())
    if (l.text.find("最近距离：8.60233,偏移：(-7.00, 5.00, 0.00)") != std::string::npos) sawOffset = true;
  EXPECT_TRUE(sawOffset);
  const engine::Vec2 a = MarkerScreen(moving, 0), b = MarkerScreen(still, 1);
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
  EXPECT_EQ(still->transform().position(), stillBefore);
  EXPECT_TRUE(log.Contains("OnEndDrag"));
  EXPECT_TRUE(log.Contains("纠正完成"));
  ASSERT_TRUE(renderer()->SaveScreenshotPNG(OutPath("tangram_snapped")));
}

TEST_F(TangramBoardScenario, APressOnATransparentCornerDoesNotPickThePieceUp) {
  TCard* card = CardNamed("Card0");  // large triangle pointing down: its bottom corners are empty
  ASSERT_TRUE(card);
  const engine::Vec3 before = card->transform().position();
  auto b = engine::UISystem::ScreenBounds(*card->gameObject());
  const engine::Vec2 emptyCorner{b.x + 12, b.y + b.h - 12};
  DragScreen(emptyCorner, emptyCorner + engine::Vec2{150, 0});
  EXPECT_EQ(card->transform().position(), before);
}

}  // namespace
}  // namespace lobby_test
