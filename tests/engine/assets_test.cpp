// The asset store keeps a level's pictures across the switch back to the lobby, so going back into the
// level finds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/assets.h"
#include "temp_dir_fixture.h"

namespace engine {
namespace {

using engine_test::TempDir;

void WritePicture(const std::string& file) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  uint8_t px[4] = {10, 20, 30, 255};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px, 1, 1, 32, 4, SDL_PIXELFORMAT_RGBA32);
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

// Each switch as the game makes it: the old scene lets go of its pictures, the new one is built (asking
// for its own), then the store unloads.
TEST(Assets, ALevelsPicturesOutliveTheWayBackToTheLobbyAndGoWhenAnotherLevelIsEntered) {
  TempDir dir;
  WritePicture(dir.File("Sprite/Level/Ball.png"));
  WritePicture(dir.File("Sprite/Other/Tile.png"));
  WritePicture(dir.File("Sprite/Hall/Card.png"));
  Assets store;
  store.SetRoot(dir.path());
  SpritePtr card = store.LoadSprite("Sprite/Hall/Card");  // held by the lobby throughout
  store.UnloadUnused();
  // Into the level: built, then the switch's unload.
  SpritePtr held = store.LoadSprite("Sprite/Level/Ball");
  ASSERT_TRUE(held);
  std::weak_ptr<Sprite> ball = held;
  store.UnloadUnused();
  ASSERT_FALSE(ball.expired());
  // Back to the lobby: the level lets go, and its pictures are kept.
  held.reset();
  store.UnloadUnused();
  ASSERT_FALSE(ball.expired());
  // Into the level again: the same picture, not a new decode; kept again on the way back.
  held = store.LoadSprite("Sprite/Level/Ball");
  EXPECT_EQ(held, ball.lock());
  store.UnloadUnused();
  held.reset();
  store.UnloadUnused();
  ASSERT_FALSE(ball.expired());
  // Into another level: the first one's pictures go; what is still used stays.
  SpritePtr tile = store.LoadSprite("Sprite/Other/Tile");
  store.UnloadUnused();
  EXPECT_TRUE(ball.expired());
  EXPECT_FALSE(store.LoadSprite("Sprite/Level/Ball") == nullptr);  // and can be loaded anew
  for (int i = 0; i < 3; ++i) store.UnloadUnused();
  EXPECT_EQ(store.LoadSprite("Sprite/Hall/Card"), card);
}

}  // namespace
}  // namespace engine
