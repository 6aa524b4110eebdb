// The asset store keeps pictures across one scene switch, so going back into a level finds them.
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

TEST(Assets, AnUnusedPictureSurvivesOneSwitchAndGoesAtTheNext) {
  TempDir dir;
  WritePicture(dir.File("Sprite/Level/Ball.png"));
  WritePicture(dir.File("Sprite/Hall/Card.png"));
  Assets store;
  store.SetRoot(dir.path());
  std::weak_ptr<Sprite> ball = store.LoadSprite("Sprite/Level/Ball");
  ASSERT_FALSE(ball.expired());
  SpritePtr card = store.LoadSprite("Sprite/Hall/Card");  // held by the lobby throughout
  // Leaving the level for the lobby: the level's pictures are kept.
  store.UnloadUnused();
  ASSERT_FALSE(ball.expired());
  // Back into the level: the same picture, not a new decode.
  EXPECT_EQ(store.LoadSprite("Sprite/Level/Ball"), ball.lock());
  store.UnloadUnused();
  EXPECT_FALSE(ball.expired());
  // Two switches without it: it goes; what is still used stays.
  store.UnloadUnused();
  EXPECT_TRUE(ball.expired());
  EXPECT_EQ(store.LoadSprite("Sprite/Hall/Card"), card);
  store.UnloadUnused();
  store.UnloadUnused();
  EXPECT_EQ(store.LoadSprite("Sprite/Hall/Card"), card);
}

}  // namespace
}  // namespace engine
