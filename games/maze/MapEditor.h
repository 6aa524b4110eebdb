// The template's map settings: the painted tile map, the board camera and its fit to the map.
#pragma once
#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/world2d/camera.h"
#include "engine/world2d/tilemap.h"

namespace Labyrinth::Scripts {

class BattleArea;

class MapEditor : public engine::Component {
 public:
  engine::Ref<engine::Tilemap> tilemap;
  engine::Ref<engine::Camera> battleCamera;
  engine::Vec3Int mapPos_LeftDown, mapPos_RightUp;
  float cameraSize = 5;
  float cameraPosX = 0, cameraPosY = 0;
  int32_t NeedStepCount = 0;
  engine::Vec3Int mapSize;

  void OnInit();
  void RedressCameraPos();
  void UpdateCameraTransform();
  // The authoring measure from the map as it stands; needs a level that has been set up.
  void GetStepCount();
  std::string TypeName() const override { return "MapEditor"; }

 protected:
  void Update() override { UpdateCameraTransform(); }
};

}  // namespace Labyrinth::Scripts
