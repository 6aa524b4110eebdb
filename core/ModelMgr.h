// Owner of the player-record models, created and initialised once at start-up.
#pragma once
#include <memory>
#include <vector>

#include "core/BaseModel.h"

namespace Core {

class ModelMgr {
 public:
  // Creates UserModel, HallModel and GameModel, then initialises them in that order.
  void OnInit();
  const std::vector<std::unique_ptr<BaseModel>>& models() const { return allModels; }

 private:
  std::vector<std::unique_ptr<BaseModel>> allModels;
};

}  // namespace Core
