// The result panels' pictures decode off the main thread while a level is played, so the frame that
// opens a panel only draws; a game that ends or quits meanwhile leaves the helpers nothing to touch.
#include "scenario/lobby_fixture.h"

#include <chrono>
#include <thread>

#include "engine/assets.h"
#include "engine/gfx/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/skeleton_animation.h"

namespace lobby_test {
namespace {

// Each test starts from pictures no earlier test of this process has decoded.
class FreshPictures : public LobbyFixture {
 protected:
  void SetUp() override {
    ForgetPictures();
    LobbyFixture::SetUp();
  }
  static void ForgetPictures() {
    auto& assets = engine::Assets::Instance();
    assets.SetRoot(assets.files().root());
  }
  // The pictures of the win and the fail panel: their images and the celebration's layers.
  std::vector<const engine::gfx::Texture*> PanelPictures() {
    std::vector<const engine::gfx::Texture*> out;
    for (engine::GameObject* panel : {Ui().winPanel->gameObject(), Ui().failPanel->gameObject()}) {
      for (const auto* img : panel->GetComponentsInChildren<engine::Image>(true))
        if (img->sprite() && img->sprite()->texture) out.push_back(img->sprite()->texture.get());
      for (const auto* anim : panel->GetComponentsInChildren<engine::SkeletonAnimation>(true))
        for (const auto& s : anim->sprites())
          if (s && s->texture) out.push_back(s->texture.get());
    }
    return out;
  }
};

TEST_F(FreshPictures, EnteringALevelStartsTheResultPanelsPicturesAndTheirFirstFrameClaimsThem) {
  const auto pictures = PanelPictures();
  ASSERT_GE(pictures.size(), 8u);
  for (const auto* t : pictures) EXPECT_FALSE(t->decoded() || t->prefetching());
  if (!GameCardOf(1, "ShiGuan")) ShowStage(1);
  auto* card = GameCardOf(1, "ShiGuan");
  ASSERT_NE(card, nullptr);
  Tap(card->btnBody->gameObject());
  ASSERT_EQ(world().activeScene(), "ShiGuan");
  // The level is built and its first frame comes next: that frame's own pictures go first.
  for (const auto* t : pictures) EXPECT_FALSE(t->decoded() || t->prefetching());
  Frames(1);
  for (const auto* t : pictures) EXPECT_TRUE(t->decoded() || t->prefetching());
  // The win panel's first drawn frame takes the texels the helpers made.
  auto screen = engine::gfx::Renderer::CreateHeadless(540, 960);
  uiSystem().SetRenderer(screen.get());
  Stop(Core::GameResult::Win);
  Advance(1.0);
  uiSystem().SetRenderer(nullptr);
  ASSERT_TRUE(Shown(Ui().winPanel->gameObject()));
  const auto* rays = Ui().winPanel->winAnimation->sprites().at(0)->texture.get();
  EXPECT_TRUE(rays->decoded());
  EXPECT_FALSE(rays->prefetching());
}

TEST_F(FreshPictures, QuittingWhileThePanelsPicturesDecodeLeavesTheHelpersNothingToTouch) {
  for (int round = 0; round < 3; ++round) {
    EnterLevel(1, "ShiGuan");
    // The game ends with the decodes under way, and every picture goes with it.
    Quit();
    ForgetPictures();
    Launch();
  }
  EnterLevel(1, "ShiGuan");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the first rounds' helpers end
  WinAndReturn();
  EXPECT_TRUE(Shown(Ui().hallPanel->gameObject()));
}

}  // namespace
}  // namespace lobby_test
