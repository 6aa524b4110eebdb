// The player's prop count.
#pragma once
#include <cstdint>

#include "core/BaseModel.h"

namespace Hall::Scripts::Model {

class GameModel : public Core::BaseModel {
 public:
  static GameModel* Ins;
  static constexpr const char* kPropNumKey = "PropNum";
  static constexpr int32_t kDefaultPropNum = 1;

  ~GameModel() override;
  void OnInit() override;
  // The stored count (1 when never stored), also kept in PropData.
  int32_t GetPropNum();

  int32_t PropData = 0;
};

}  // namespace Hall::Scripts::Model
