/*
 * Turns a painted tilemap into a playable maze level. OnInit fixes the order: the map becomes the
 * grid, neighbours are linked, the figure, path and hint parts are started, and then the camera,
 * background and end marker are fitted. The grid owns the cells behind StartGrid and EndGrid, so
 * those pointers last only until TilemapTo2DList runs again. The style in curLevelParam selects
 * the pictures throughout, so it is stored before anything else happens.
 */
#include "games/maze/BattleArea.h"

#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "games/maze/HintPath.h"
#include "games/maze/MapEditor.h"
#include "games/maze/MovePath.h"
#include "games/maze/Role.h"

namespace Labyrinth::Scripts {

void BattleArea::OnInit(const Core::Payload& tuple) {
  curLevelParam = tuple.Get<0, Model::LevelParamData>();
  mapBG = gameObject()->Find("不要操作/MapBG");
  // The editor is required here, unlike the role, path and hint parts below, which are skipped
  // when null.
  auto* editor = _mapEditor.get();
  editor->OnInit();
  TilemapTo2DList(true);
  AllMapGridSetNeighbor();
  if (auto* r = role.get()) r->OnInit(StartGrid);
  if (auto* m = movePath.get()) m->OnInit(StartGrid, curLevelParam);
  if (auto* h = hintPath.get()) h->OnInit();
  // Comes before the next two calls because they read the camera position and size from the
  // editor.
  editor->RedressCameraPos();
  RedressMapBG();
  InitRoleAndEnd();
}

void BattleArea::OnDestroy() {
  // The pulse loops for ever; it goes with the level.
  if (endScaleTweener) endScaleTweener->Kill();
  endScaleTweener.reset();
}

void BattleArea::TilemapTo2DList(bool isDeleteStartPoint) {
  auto* editor = _mapEditor.get();
  engine::Tilemap* tm = editor ? editor->tilemap.get() : nullptr;
  // The old cells die with the grid, so the pointers into it are cleared as well, even when there
  // is no tilemap to read.
  grid.reset();
  StartGrid = EndGrid = nullptr;
  if (!tm) return;
  // What was painted, read before any cell is re-skinned or cleared.
  MazeRules::PaintedMap painted;
  painted.leftDown = editor->mapPos_LeftDown;
  painted.Resize(editor->mapSize.x, editor->mapSize.y);
  for (int r = 0; r < painted.height; ++r)
    for (int c = 0; c < painted.width; ++c) {
      // Rows and columns count from the lower-left cell: with leftDown at (-3, -2, 0), column 4 of
      // row 1 is the tilemap cell (1, -1, 0).
      const engine::Vec3Int p = painted.leftDown + engine::Vec3Int{c, r, 0};
      if (auto tile = tm->GetTile(p)) {
        painted.Name(c, r) = tile->name;
        ChangMapSkin(tile->name, p);
      }
    }
  grid = MazeRules::BuildGrid(painted);
  StartGrid = grid->StartGrid;
  EndGrid = grid->EndGrid;
  for (int r = 0; r < painted.height; ++r)
    for (int c = 0; c < painted.width; ++c) {
      const std::string& name = painted.Name(c, r);
      const engine::Vec3Int p = painted.leftDown + engine::Vec3Int{c, r, 0};
      // Runs after BuildGrid has used the names. Path cells lose their tile, and the start tile
      // goes only on request; the other painted names keep the skin they were given above.
      if (name.empty() || name == MazeRules::kPathTile || (name == MazeRules::kStartTile && isDeleteStartPoint))
        tm->SetTile(p, nullptr);
    }
}

void BattleArea::ChangMapSkin(const std::string& tileName, engine::Vec3Int tilePos) {
  engine::Tilemap* tm = _mapEditor ? _mapEditor->tilemap.get() : nullptr;
  if (!tm) return;
  // The new tile keeps the painted name, so the map still says what was painted there; only the
  // picture changes, and replacing a tile keeps the cell's turn.
  auto& tile = skinned_[tileName];
  // One tile per name serves all cells painted with that name, so its sprite is looked up once. It
  // keeps the style it was built with, even if curLevelParam changes later.
  if (!tile) {
    tile = std::make_shared<engine::Tile>();
    tile->name = tileName;
    const std::string path = MazeRules::SkinSpritePath(tileName, curLevelParam.SkinStyleID);
    if (!path.empty()) tile->sprite = Core::ZefGL::ResMgr().Load<engine::Sprite>(path);
  }
  tm->SetTile(tilePos, tile);
}

void BattleArea::AllMapGridSetNeighbor() {
  if (grid) MazeRules::AllMapGridSetNeighbor(*grid);
}

void BattleArea::RedressMapBG() {
  auto* editor = _mapEditor.get();
  const std::string style = std::to_string(curLevelParam.SkinStyleID);
  if (auto* bg = mapBG.get()) {
    bg->transform().SetLocalPosition({editor->cameraPosX, editor->cameraPosY, 10});
    bg->transform().SetLocalScale(MazeRules::MapBGScale(editor->mapPos_LeftDown, editor->mapPos_RightUp));
    if (auto* sr = bg->GetComponent<engine::SpriteRenderer>())
      sr->SetSprite(Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Labyrinth/Labyrinth_Style" + style + "_Floor"));
  }
  if (auto* bg = sceneBG.get()) {
    bg->transform().SetLocalPosition({editor->cameraPosX, editor->cameraPosY, 11});
    if (auto* sr = bg->GetComponent<engine::SpriteRenderer>()) {
      sr->SetSprite(Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Labyrinth/Labyrinth_Style" + style + "_BG"));
      // The camera size is half the view's height, and the width follows a 1080 x 1920 portrait
      // screen: a size of 8 gives 9 x 16 units.
      sr->SetSize({2 * editor->cameraSize * 1080.f / 1920.f, 2 * editor->cameraSize});
    }
  }
}

void BattleArea::InitRoleAndEnd() {
  const float s = MazeRules::FigureScale(_mapEditor->cameraSize);
  if (auto* r = role.get())
    if (auto* pic = r->spriteRenderer.get()) pic->transform().SetLocalScale({s, s, s});
  auto* end = objEnd.get();
  if (!end || !EndGrid) return;
  if (auto* sr = end->GetComponent<engine::SpriteRenderer>())
    sr->SetSprite(Core::ZefGL::ResMgr().Load<engine::Sprite>("Sprite/Labyrinth/Labyrinth_Style" +
                                                             std::to_string(curLevelParam.SkinStyleID) + "_End"));
  end->transform().SetLocalScale({s, s, s});
  // The half cell moves the marker from the cell's corner to its middle, so a cell at (2, 3, 0)
  // puts it at (2.5, 3.5, -9).
  end->transform().SetLocalPosition(EndGrid->pos + engine::Vec3{0.5f, 0.5f, -9});
  // The tween starts from the scale set above, so the marker swings between s and 1.1 s, one
  // second each way.
  endScaleTweener = engine::DOScale(end, engine::Vec3{1.1f * s, 1.1f * s, 1.1f * s}, 1);
  endScaleTweener->SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace Labyrinth::Scripts
